#pragma once
// The shots of one video file: its pictures read small, in order, by one
// pass of the decoder, through the shot detector.

#include <expected>
#include <filesystem>
#include <functional>
#include <stop_token>

#include "tarvane/analysis/analysis_error.hpp"
#include "tarvane/analysis/shot_detector.hpp"

namespace tarvane::analysis {

// Receives the part of the file done, 0-1, a hundred times at most, on the
// scanning thread.
using ScanProgress = std::function<void(double fraction)>;

// Scans `path` on the calling thread (whose priority the caller sets; the
// decoder's threads take it). Errors: SmallPictureReader::open's, Demux,
// Decode, and AnalysisError::stopped() when `stop` is requested before the
// end.
[[nodiscard]] std::expected<ShotList, AnalysisError> scan_shots(const std::filesystem::path& path,
                                                                const ScanProgress& progress = {},
                                                                const std::stop_token& stop = {});

}  // namespace tarvane::analysis
