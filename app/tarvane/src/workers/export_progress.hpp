#pragma once
// The export thread's progress reporter and the user interface's reading of
// an export-state post.

#include <chrono>
#include <cstdint>
#include <optional>

#include "workers/worker_context.hpp"

namespace tarvane::workers {

// Called by the export with (frames done, total frames): once before the
// first frame with 0, then after every written frame. Returns whether the
// export goes on. Posts at most one update per 100 ms, plus the first and
// the last; a cancel request stops the export without a post.
class ExportProgressReporter {
 public:
  ExportProgressReporter(UiSink sink, ExportFlags flags) : sink_(std::move(sink)), flags_(std::move(flags)) {}
  bool operator()(std::uint64_t frames_done, std::uint64_t total_frames);

 private:
  UiSink sink_;
  ExportFlags flags_;
  std::optional<std::chrono::steady_clock::time_point> last_post_;
};

// The ExportState properties of one update: counts clamped to 2147483647,
// progress 0 without frames, else min(1, done / total).
struct ExportStateView {
  std::int32_t frames_done = 0;
  std::int32_t frames_total = 0;
  float progress = 0.0f;
};
[[nodiscard]] ExportStateView export_state_view(const ExportStateUpdate& update);

}  // namespace tarvane::workers
