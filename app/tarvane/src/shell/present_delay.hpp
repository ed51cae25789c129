#pragma once
// How long the window takes to put a playhead step's picture on the screen:
// from the step (the preview worker is asked for the picture) through the
// picture's delivery to the swap of the first frame synchronised after it.
// The playback clock asks for the picture of the sound that will be heard
// that much later, so that picture and sound arrive together.
//
// PresentDelayMeter is the measurement, fed the four moments; PresentDelay
// feeds it from a window and the globals while the timeline plays.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace tarvane::globals {
class PreviewState;
class TimelineState;
}  // namespace tarvane::globals

namespace tarvane::shell {

class PresentDelayMeter {
 public:
  // Nanoseconds the smoothed delay is kept to: a stall (a seek's decoding, a
  // busy machine's second) is no measure of the steady drawing.
  static constexpr std::int64_t kLongest = 150'000'000;

  // A playhead step asked for a picture (the first step since the last
  // measured swap starts a measurement; later ones join it).
  void asked(std::int64_t now_ns);
  // A picture reached the window.
  void delivered();
  // The window began synchronising a frame (it takes the delivered picture).
  void synchronising();
  // The window swapped a frame: a measurement ends when that frame took a
  // delivered picture.
  void swapped(std::int64_t now_ns);

  // The smoothed delay in nanoseconds (each measurement weighs an eighth); 0
  // before the first.
  [[nodiscard]] std::int64_t delay_ns() const { return smoothed_->load(std::memory_order_relaxed); }
  // The smoothed delay as it is kept, for readers on other threads.
  [[nodiscard]] std::shared_ptr<const std::atomic<std::int64_t>> shared() const { return smoothed_; }

 private:
  std::mutex mutex_;  // the moments come from the window's thread and its render thread
  std::int64_t asked_ns_ = -1;
  bool delivered_ = false;
  bool taken_ = false;
  std::shared_ptr<std::atomic<std::int64_t>> smoothed_ = std::make_shared<std::atomic<std::int64_t>>(0);
  bool measured_ = false;
};

class PresentDelay {
 public:
  PresentDelay(QQuickWindow* window, globals::TimelineState& timeline, globals::PreviewState& preview);
  ~PresentDelay();
  PresentDelay(const PresentDelay&) = delete;
  PresentDelay& operator=(const PresentDelay&) = delete;

  [[nodiscard]] const PresentDelayMeter& meter() const { return meter_; }

 private:
  PresentDelayMeter meter_;
  QObject connections_;
};

}  // namespace tarvane::shell
