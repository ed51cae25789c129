// The new pictures the player presents, as the window jobs count them: a
// frame swap presents a new picture when the player's image it drew differs
// from the one the swap before drew. The image is taken as the scene is
// synchronised, so the swap that ends that frame is the one it reached the
// screen with. Images differ by their cache keys, or, counted `by_content`,
// by their pixels (a picture delivered again for the next tick, as a source
// picture held over two ticks is, is then no new one).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QQuickWindow>

#include "globals/frame_view.hpp"

namespace tarvane::bench {

class PresentedPictures {
 public:
  // One swap that presented a new picture: nanoseconds since `start`, and
  // what `mark` said then (the playhead, for example).
  struct Presented {
    std::int64_t ns = 0;
    int mark = 0;
  };

  PresentedPictures(QQuickWindow* window, globals::FrameView* player, std::function<int()> mark,
                    bool by_content = false)
      : window_(window), player_(player), mark_(std::move(mark)), by_content_(by_content) {}
  ~PresentedPictures() { stop(); }
  PresentedPictures(const PresentedPictures&) = delete;
  PresentedPictures& operator=(const PresentedPictures&) = delete;

  // Counts from now, the picture on screen now not counted.
  void start() {
    stop();
    presented_.clear();
    swaps_ = 0;
    shown_ = key_of(player_->frame());
    drawing_ = shown_;
    clock_.start();
    QObject::connect(window_, &QQuickWindow::beforeSynchronizing, &connections_,
                     [this] { drawing_ = key_of(player_->frame()); }, Qt::DirectConnection);
    QObject::connect(window_, &QQuickWindow::frameSwapped, &connections_, [this] {
      ++swaps_;
      if (drawing_ != shown_) presented_.push_back({clock_.nsecsElapsed(), mark_ ? mark_() : 0});
      shown_ = drawing_;
    }, Qt::DirectConnection);
  }
  void stop() { QObject::disconnect(window_, nullptr, &connections_, nullptr); }

  [[nodiscard]] const std::vector<Presented>& presented() const { return presented_; }
  [[nodiscard]] int swaps() const { return swaps_; }
  [[nodiscard]] std::int64_t elapsed_ns() const { return clock_.nsecsElapsed(); }

 private:
  // Every fourth row in full: a moving part of the test pictures is seen.
  [[nodiscard]] qint64 key_of(const QImage& image) const {
    if (!by_content_ || image.isNull()) return image.cacheKey();
    std::uint64_t hash = 1469598103934665603ULL;
    for (int y = 0; y < image.height(); y += 4) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) hash = (hash ^ row[x]) * 1099511628211ULL;
    }
    return static_cast<qint64>(hash);
  }

  QQuickWindow* window_;
  globals::FrameView* player_;
  std::function<int()> mark_;
  bool by_content_ = false;
  QElapsedTimer clock_;
  qint64 drawing_ = 0;
  qint64 shown_ = 0;
  int swaps_ = 0;
  std::vector<Presented> presented_;
  // The receiver of this count's connections, so that counts can overlap.
  QObject connections_;
};

}  // namespace tarvane::bench
