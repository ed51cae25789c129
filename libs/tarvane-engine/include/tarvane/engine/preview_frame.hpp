#pragma once
// The player's picture of one tick.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tarvane::engine {

// The memory of preview frames shown and done with. Whoever holds a frame's
// pixels may hand them back here, from any thread, once nothing reads them
// any more; the engine draws later frames into them instead of into memory
// taken afresh, whose pages cost more to fault in than a frame costs to
// draw. The last kKept handed back are kept.
//
// Defined here in full: the window's shell hands frames back, and a call
// into the engine's objects would link the engine and its media libraries
// into the editor's executable, which loads them with its runtime only once
// the window has drawn.
class PreviewBuffers {
 public:
  static constexpr std::size_t kKept = 3;
  void give_back(std::vector<std::uint8_t> pixels) {
    std::lock_guard lock(mutex_);
    if (kept_.size() == kKept) kept_.erase(kept_.begin());
    kept_.push_back(std::move(pixels));
  }
  // A buffer handed back (its bytes are stale), or an empty one.
  [[nodiscard]] std::vector<std::uint8_t> take() {
    std::lock_guard lock(mutex_);
    if (kept_.empty()) return {};
    std::vector<std::uint8_t> pixels = std::move(kept_.back());
    kept_.pop_back();
    return pixels;
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> kept_;
};

// Tightly packed RGBA8, rows top first: width × height × 4 bytes.
struct PreviewFrame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  // Where `rgba` may go back once it has been shown; null for nowhere.
  std::shared_ptr<PreviewBuffers> buffers;
};

}  // namespace tarvane::engine
