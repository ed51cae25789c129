#pragma once
// The memory of clip row lists a projection let go of, kept for the next
// projection to build its lists in. A long track's list is megabytes (a
// 2,500-clip track about 2 MB), and memory taken afresh for it on every edit
// costs far more, page by page, than the rows copied into it. Shared between
// the thread-free owners of row lists: a list is given back when the last
// holder of its timeline lets go, which may be after the next projection.
// Also the stamps that tell a projection which of its clip rows are the
// rows of the last one.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "records/clip_records.hpp"

namespace tarvane::ui {

// One stamp per clip row of a track, in the rows' order. A stamp is given
// to a row when it is built: rows of one stamp are copies of that row, so
// equal without a look, which a long track's rows would otherwise cost on
// every projection. 0 is no stamp.
using ClipRowStamps = std::vector<std::uint64_t>;

// A stamp no row had before (in this process).
[[nodiscard]] inline std::uint64_t new_clip_row_stamp() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

class ClipRowBuffers {
 public:
  // Lists smaller than this are not kept: their memory is cheap to take.
  static constexpr std::size_t kSmallest = 256;
  // At most this many lists are kept; the smallest go first.
  static constexpr std::size_t kKept = 8;

  // An empty list with room for at least `rows` rows: the smallest kept one
  // that has it, else a new one with room for a few more (so that the list
  // of a track that gained a clip fits in it next time).
  [[nodiscard]] std::vector<ClipInfo> take(std::size_t rows) {
    std::vector<ClipInfo> out;
    if (rows >= kSmallest) {
      const std::lock_guard lock(mutex_);
      auto best = spare_.end();
      for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        if (it->capacity() >= rows && (best == spare_.end() || it->capacity() < best->capacity()))
          best = it;
      }
      if (best != spare_.end()) {
        out = std::move(*best);
        spare_.erase(best);
      }
    }
    if (out.capacity() < rows) out.reserve(rows < kSmallest ? rows : rows + rows / 16);
    return out;
  }

  // Keeps the memory of `rows` (its rows are destroyed) for a later take.
  void give(std::vector<ClipInfo> rows) {
    if (rows.capacity() < kSmallest) return;
    rows.clear();
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(rows));
    if (spare_.size() > kKept) {
      spare_.erase(std::min_element(spare_.begin(), spare_.end(), [](const auto& a, const auto& b) {
        return a.capacity() < b.capacity();
      }));
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<ClipInfo>> spare_;
};

}  // namespace tarvane::ui
