// The export thread's progress reporter and the reading of an export-state post.

#include "workers/export_progress.hpp"

#include <algorithm>

#include "workers/posts.hpp"

namespace tarvane::workers {

bool ExportProgressReporter::operator()(std::uint64_t frames_done, std::uint64_t total_frames) {
  if (flags_.cancel_requested->load()) return false;
  const auto now = std::chrono::steady_clock::now();
  if (!last_post_ || frames_done == total_frames || now - *last_post_ >= std::chrono::milliseconds(100)) {
    publish_export_state(sink_, ExportStateUpdate::running(frames_done, total_frames));
    last_post_ = now;
  }
  return true;
}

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
