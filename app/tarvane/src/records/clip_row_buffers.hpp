#pragma once
// The clip row lists a projection let go of, kept with their rows for the
// next projection to build its lists in. A long track's list is megabytes
// (a 2,500-clip track about 2 MB): memory taken afresh for it on every edit
// costs far more, page by page, than the rows copied into it, and copying
// every row costs about as much again, where a list kept from the same
// track mostly holds the rows wanted already (told by their stamps) and only
// the others need be written. Shared between the thread-free owners of row
// lists: a list is given back when the last holder of its timeline lets go,
// which may be after the next projection. Also the stamps that tell a
// projection which of its clip rows are the rows of the last one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "records/clip_records.hpp"
#include "tarvane/support/process_state.hpp"

namespace tarvane::ui {

// One stamp per clip row of a track, in the rows' order. A stamp is given
// to a row when it is built: rows of one stamp are copies of that row, so
// equal without a look, which a long track's rows would otherwise cost on
// every projection. 0 is no stamp.
using ClipRowStamps = std::vector<std::uint64_t>;

// A stamp no row had before (in this process). Rows are stamped on both
// sides of the runtime module (the first projection of a project opened is
// built on its worker, the next ones by the window), each with its own copy
// of this code: the count is the process's.
[[nodiscard]] inline std::uint64_t new_clip_row_stamp() { return support::process_serial(); }

class ClipRowBuffers {
 public:
  // Lists smaller than this are not kept: their memory is cheap to take.
  static constexpr std::size_t kSmallest = 256;
  // At most this many lists are kept; the smallest go first.
  static constexpr std::size_t kKept = 8;

  // A list kept with its rows, and their stamps (one per row).
  struct Rows {
    BoxedRows<ClipInfo> rows;
    ClipRowStamps stamps;
  };

  // A list with room for at least `rows` rows: the one last given for
  // `track` when it has the room, else the smallest kept one that has it,
  // else a new empty one with room for a few more (so that the list of a
  // track that gained a clip fits in it next time). A kept list holds the
  // rows it was given with: a row whose stamp is the one wanted there need
  // not be written again, and on a long track most are.
  [[nodiscard]] Rows take(const std::string& track, std::size_t rows) {
    Rows out;
    if (rows >= kSmallest) {
      const std::lock_guard lock(mutex_);
      auto best = spare_.end();
      for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        if (it->rows.rows.capacity() < rows) continue;
        if (it->track == track) {
          best = it;  // the last given for the track comes last
        } else if (best == spare_.end() ||
                   (best->track != track && it->rows.rows.capacity() < best->rows.rows.capacity())) {
          best = it;
        }
      }
      if (best != spare_.end()) {
        out = std::move(best->rows);
        spare_.erase(best);
      }
    }
    if (out.rows.capacity() < rows) out.rows.reserve(rows < kSmallest ? rows : rows + rows / 16);
    // Rows without their stamps count as none.
    if (out.stamps.size() != out.rows.size()) out.stamps.assign(out.rows.size(), 0);
    return out;
  }

  // Keeps `rows` of `track`, with their stamps (one per row, or none), for
  // a later take.
  void give(const std::string& track, BoxedRows<ClipInfo> rows, ClipRowStamps stamps) {
    if (rows.capacity() < kSmallest) return;
    const std::lock_guard lock(mutex_);
    spare_.push_back({track, {std::move(rows), std::move(stamps)}});
    if (spare_.size() > kKept) {
      spare_.erase(std::min_element(spare_.begin(), spare_.end(), [](const auto& a, const auto& b) {
        return a.rows.rows.capacity() < b.rows.rows.capacity();
      }));
    }
  }

  // Frees the lists kept, and their rows: a timeline of no clips (the
  // project closed for the start screen) builds on none of them, and the
  // next project opened builds on lists of its own, so they would only be
  // freed in the middle of its opening.
  void let_go() {
    std::vector<Kept> gone;
    const std::lock_guard lock(mutex_);
    gone.swap(spare_);
  }

 private:
  struct Kept {
    std::string track;
    Rows rows;
  };
  std::mutex mutex_;
  std::vector<Kept> spare_;  // in the order given
};

}  // namespace tarvane::ui
