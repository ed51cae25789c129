/*
 * Reads a video's small pictures in order, feeds them to a ShotDetector and returns the shots its
 * finish gives, reporting progress on the way.
 */
#include "tarvane/analysis/shot_scan.hpp"

#include <algorithm>

namespace tarvane::analysis {

std::expected<ShotList, AnalysisError> scan_shots(const std::filesystem::path& path,
                                                  const ScanProgress& progress,
                                                  const std::stop_token& stop) {
  auto reader = SmallPictureReader::open(path);
  if (!reader) return std::unexpected(reader.error());
  ShotDetector detector(reader->frame_rate());
  const std::int64_t expected = reader->frames_expected();
  int reported = -1;
  // Reused for every call, because next counts on from its frame number when a timestamp is
  // absent.
  SmallPicture picture;
  for (;;) {
    if (stop.stop_requested()) return std::unexpected(AnalysisError::stopped());
    auto more = reader->next(picture);
    if (!more) return std::unexpected(more.error());
    if (!*more) break;
    detector.add(picture);
    if (progress && expected > 0) {
      // Frame 49 of 200 expected gives 50 * 100 / 200 = 25. The clamp holds the percentage within
      // 0 to 100.
      const auto percent = static_cast<int>(
          std::clamp(picture.frame + 1, std::int64_t{0}, expected) * 100 / expected);
      if (percent > reported) {
        reported = percent;
        progress(percent / 100.0);
      }
    }
  }
  if (progress && reported < 100) progress(1.0);
  return detector.finish();
}

}  // namespace tarvane::analysis
