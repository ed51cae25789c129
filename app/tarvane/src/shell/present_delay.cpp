// The window's present delay: measured from the playhead's steps to the
// swaps that showed their pictures.

#include "shell/present_delay.hpp"

#include <algorithm>

#include <QQuickWindow>

#include "globals/preview_state.hpp"
#include "globals/timeline_state.hpp"
#include "media_workers/playback.hpp"

namespace tarvane::shell {

void PresentDelayMeter::asked(std::int64_t now_ns) {
  const std::lock_guard lock(mutex_);
  if (asked_ns_ < 0) asked_ns_ = now_ns;
}

void PresentDelayMeter::delivered() {
  const std::lock_guard lock(mutex_);
  // A picture that arrives with no step pending is ignored, so taken_ can only become true while
  // asked_ns_ holds a real time.
  if (asked_ns_ >= 0) delivered_ = true;
}

void PresentDelayMeter::synchronising() {
  const std::lock_guard lock(mutex_);
  // A frame synchronised before the delivery does not carry the picture, so its swap must not end
  // the measurement.
  if (delivered_) taken_ = true;
}

void PresentDelayMeter::swapped(std::int64_t now_ns) {
  const std::lock_guard lock(mutex_);
  if (!taken_) return;
  const std::int64_t sample = std::clamp<std::int64_t>(now_ns - asked_ns_, 0, kLongest);
  const std::int64_t before = smoothed_->load(std::memory_order_relaxed);
  // The first sample is stored whole, since blending it with the initial 0 would keep only an
  // eighth. After that, 16 ms followed by a 24 ms sample gives 17 ms.
  smoothed_->store(measured_ ? before + (sample - before) / 8 : sample, std::memory_order_relaxed);
  measured_ = true;
  asked_ns_ = -1;
  delivered_ = false;
  taken_ = false;
}

PresentDelay::PresentDelay(QQuickWindow* window, globals::TimelineState& timeline, globals::PreviewState& preview) {
  QPointer<globals::TimelineState> weak(&timeline);
  QObject::connect(&timeline, &globals::TimelineState::playheadChanged, &connections_, [this, weak] {
    // Steps made while paused start no measurement.
    if (weak && weak->playing()) meter_.asked(workers::audio::steady_now_ns());
  });
  QObject::connect(&preview, &globals::PreviewState::frameChanged, &connections_, [this] { meter_.delivered(); });
  // Without a window no swap is ever reported, so the delay stays 0.
  if (window == nullptr) return;
  // Direct: with a render thread, both come from it.
  QObject::connect(window, &QQuickWindow::beforeSynchronizing, &connections_, [this] { meter_.synchronising(); },
                   Qt::DirectConnection);
  // A queued call would read the clock late and add the event loop's wait to the sample.
  QObject::connect(window, &QQuickWindow::frameSwapped, &connections_,
                   [this] { meter_.swapped(workers::audio::steady_now_ns()); }, Qt::DirectConnection);
}

// Members go in reverse order, so connections_ drops the lambdas before meter_ is destroyed.
PresentDelay::~PresentDelay() = default;

}  // namespace tarvane::shell
