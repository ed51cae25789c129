// The reading of an export-state post.

#include <algorithm>

#include "workers/export_progress.hpp"

namespace tarvane::workers {

// Narrows the 64-bit counts to 32 bits but divides the unclamped ones for the progress, so
// 3000000000 of 6000000000 frames gives two counts of 2147483647 and still 0.5.
ExportStateView export_state_view(const ExportStateUpdate& update) {
  constexpr std::uint64_t kMax = 2147483647;
  ExportStateView v;
  v.frames_done = static_cast<std::int32_t>(std::min(update.frames_done, kMax));
  v.frames_total = static_cast<std::int32_t>(std::min(update.total_frames, kMax));
  if (update.total_frames != 0) {
    v.progress = std::min(1.0f, static_cast<float>(static_cast<double>(update.frames_done) /
                                                   static_cast<double>(update.total_frames)));
  }
  return v;
}

}  // namespace tarvane::workers
