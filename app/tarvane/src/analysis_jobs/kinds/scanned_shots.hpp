#pragma once
// The shots of a job's file as the media item counts them: the scan of
// tarvane-analysis, its frames turned into the media's frame rate. Shared by
// the kinds that find shots and that describe them.

#include <expected>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "analysis_jobs/job_kind.hpp"

namespace tarvane::analysis_jobs {

// Scans `input`'s file, reporting 0-1 as it goes. Errors in the user's
// words: "it has no moving picture" for a still or a sound file, the
// scanner's otherwise.
[[nodiscard]] std::expected<std::vector<models::Shot>, std::string> scanned_shots(
    const JobInput& input, const std::function<void(double)>& progress,
    const std::stop_token& stop);

}  // namespace tarvane::analysis_jobs
