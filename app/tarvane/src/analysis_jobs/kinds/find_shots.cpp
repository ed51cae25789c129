// "find_shots": where the file's picture changes from one shot to the next,
// and each shot's steadiness and sharpness, found from its pictures on this
// machine (no server). Asked for every video as it is imported or found
// again, at low priority, so that a transcript asked for meanwhile goes first;
// a file whose scan failed is not asked for again until it changes.

#include "analysis_jobs/kinds/job_kinds.hpp"
#include "analysis_jobs/kinds/scanned_shots.hpp"
#include "tarvane/support/background_hold.hpp"

namespace tarvane::analysis_jobs {
namespace {

std::expected<JobResult, std::string> find_shots(const JobInput& input, JobProgress& progress) {
  // Found meanwhile for this file (by a job queued before this one).
  if (input.analysis.shots() != nullptr && input.analysis->fingerprint == input.fingerprint) {
    return JobResult([](const models::AnalysisRef& now, models::FileFingerprint) { return now; });
  }
  // The scan starts, and each hundredth of the file goes on, only while
  // nothing holds background work (the player playing, a project opening).
  support::wait_while_background_held(progress.stop_token());
  auto shots = scanned_shots(
      input,
      [&progress](double fraction) {
        progress.report(fraction);
        support::wait_while_background_held(progress.stop_token());
      },
      progress.stop_token());
  if (!shots) {
    // Kept with the media, so that the file as it is is not scanned again
    // (and its failure not said again) each time the project opens.
    progress.keep(JobResult(
        [why = shots.error()](const models::AnalysisRef& now, models::FileFingerprint of) {
          return models::with_shots_failure(now, of, why);
        }));
    return std::unexpected(shots.error());
  }
  return JobResult([shots = std::move(*shots)](const models::AnalysisRef& now, models::FileFingerprint of) {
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
