// "find_shots": where the file's picture changes from one shot to the next,
// and each shot's steadiness and sharpness, found from its pictures on this
// machine (no server). Asked for every video as it is imported or found
// again, at low priority, so that a transcript asked for meanwhile goes first.

#include "analysis_jobs/kinds/job_kinds.hpp"
#include "tarvane/analysis/shot_scan.hpp"

namespace tarvane::analysis_jobs {
namespace {

// A frame counted at `from` as the nearest frame at `to` (the media's rate,
// which clips count in).
std::int64_t frame_at(std::int64_t frame, analysis::FrameRate from, models::Rational to) {
  if (from.num <= 0 || from.den <= 0 || !to.is_valid()) return frame;
  if (static_cast<std::int64_t>(from.num) * to.den == static_cast<std::int64_t>(to.num) * from.den) return frame;
  const __int128 num = static_cast<__int128>(frame) * from.den * to.num;
  const __int128 den = static_cast<__int128>(from.num) * to.den;
  return static_cast<std::int64_t>((2 * num + den) / (2 * den));
}

std::expected<JobResult, std::string> find_shots(const JobInput& input, JobProgress& progress) {
  if (input.is_image || input.width == 0) return std::unexpected("it has no moving picture");
  auto found = analysis::scan_shots(
      input.path, [&progress](double fraction) { progress.report(fraction); }, progress.stop_token());
  if (!found) return std::unexpected(found.error().message());
  std::vector<models::Shot> shots;
  shots.reserve(found->shots.size());
  for (const analysis::FoundShot& s : found->shots) {
    const std::int64_t start = frame_at(s.start, found->frame_rate, input.frame_rate);
    const std::int64_t end = frame_at(s.end, found->frame_rate, input.frame_rate);
    if (end <= start) continue;
    shots.push_back(models::Shot{start, end, s.steadiness, s.sharpness, {}});
  }
  return JobResult([shots = std::move(shots)](const models::AnalysisRef& now, models::FileFingerprint of) {
    // Descriptions made for the same file before stay with the shots they belong to.
    std::vector<models::Shot> kept = shots;
    if (const auto* old = now.shots(); old != nullptr && now->fingerprint == of) {
      for (models::Shot& shot : kept) {
        for (const models::Shot& was : *old) {
          if (was.start == shot.start && was.end == shot.end) shot.description = was.description;
        }
      }
    }
    return models::with_shots(now, of, std::move(kept));
  });
}

}  // namespace

JobKind find_shots_kind() {
  return JobKind{"find_shots", "Finding shots", "Could not find the shots of", JobPriority::Low, &find_shots, false};
}

}  // namespace tarvane::analysis_jobs
