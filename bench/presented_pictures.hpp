// The new pictures the player presents, as the window jobs count them: a
// frame swap presents a new picture when the player's image it drew differs
// from the one the swap before drew. The image is taken as the scene is
// synchronised, so the swap that ends that frame is the one it reached the
// screen with.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QElapsedTimer>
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

  PresentedPictures(QQuickWindow* window, globals::FrameView* player, std::function<int()> mark)
      : window_(window), player_(player), mark_(std::move(mark)) {}
  ~PresentedPictures() { stop(); }
  PresentedPictures(const PresentedPictures&) = delete;
  PresentedPictures& operator=(const PresentedPictures&) = delete;

  // Counts from now, the picture on screen now not counted.
  void start() {
    stop();
    presented_.clear();
    swaps_ = 0;
    shown_ = player_->frame().cacheKey();
    drawing_ = shown_;
    clock_.start();
    QObject::connect(window_, &QQuickWindow::beforeSynchronizing, &connections_,
                     [this] { drawing_ = player_->frame().cacheKey(); }, Qt::DirectConnection);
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
  QQuickWindow* window_;
  globals::FrameView* player_;
  std::function<int()> mark_;
  QElapsedTimer clock_;
  qint64 drawing_ = 0;
  qint64 shown_ = 0;
  int swaps_ = 0;
  std::vector<Presented> presented_;
  // The receiver of this count's connections, so that counts can overlap.
  QObject connections_;
};

}  // namespace tarvane::bench
