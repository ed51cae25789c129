/*
 * Scans a job's file for shots and converts their bounds from the scanner's frame rate to the
 * media item's, leaving out shots that come out empty.
 */
#include "analysis_jobs/kinds/scanned_shots.hpp"

#include "tarvane/analysis/shot_scan.hpp"

namespace tarvane::analysis_jobs {
namespace {

// A frame counted at `from` as the nearest frame at `to` (the media's rate,
// which clips count in).
std::int64_t frame_at(std::int64_t frame, analysis::FrameRate from, models::Rational to) {
  if (from.num <= 0 || from.den <= 0 || !to.is_valid()) return frame;
  // Compared crosswise, so 30/1 and 60/2 count as the same rate.
  if (static_cast<std::int64_t>(from.num) * to.den == static_cast<std::int64_t>(to.num) * from.den)
    return frame;
  const __int128 num = static_cast<__int128>(frame) * from.den * to.num;
  const __int128 den = static_cast<__int128>(from.num) * to.den;
  // Adding half the divisor rounds to the nearest frame: frame 100 at 30/1 becomes 5030 / 60 = 83
  // at 25/1.
  return static_cast<std::int64_t>((2 * num + den) / (2 * den));
}

}  // namespace

std::expected<std::vector<models::Shot>, std::string> scanned_shots(
    const JobInput& input, const std::function<void(double)>& progress,
    const std::stop_token& stop) {
  if (input.is_image || input.width == 0) return std::unexpected("it has no moving picture");
  auto found = analysis::scan_shots(input.path, progress, stop);
  if (!found) return std::unexpected(found.error().message());
  std::vector<models::Shot> shots;
  shots.reserve(found->shots.size());
  for (const analysis::FoundShot& s : found->shots) {
    const std::int64_t start = frame_at(s.start, found->frame_rate, input.frame_rate);
    const std::int64_t end = frame_at(s.end, found->frame_rate, input.frame_rate);
    // A short shot can shrink to nothing at a lower rate: 10 to 11 at 60/1 becomes 4 to 4 at 24/1.
    if (end <= start) continue;
    shots.push_back(models::Shot{start, end, s.steadiness, s.sharpness, {}});
  }
  return shots;
}

}  // namespace tarvane::analysis_jobs
