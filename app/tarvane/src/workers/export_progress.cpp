// The export thread's progress reporter.

#include "workers/export_progress.hpp"

#include "workers/posts.hpp"

namespace tarvane::workers {

// Looks at the cancel flag before posting and throttles from the last post made, not the last
// call: calls at 0, 40 and 110 ms post at 0 and 110.
bool ExportProgressReporter::operator()(std::uint64_t frames_done, std::uint64_t total_frames) {
  if (flags_.cancel_requested->load()) return false;
  const auto now = std::chrono::steady_clock::now();
  if (!last_post_ || frames_done == total_frames || now - *last_post_ >= std::chrono::milliseconds(100)) {
    publish_export_state(sink_, ExportStateUpdate::running(frames_done, total_frames));
    last_post_ = now;
  }
  return true;
}

}  // namespace tarvane::workers
