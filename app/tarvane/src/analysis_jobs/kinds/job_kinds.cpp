/*
 * Builds the table of job kinds once and hands out a view that stays valid between calls.
 */
#include "analysis_jobs/kinds/job_kinds.hpp"

#include <vector>

namespace tarvane::analysis_jobs {

std::span<const JobKind> job_kinds() {
  static const std::vector<JobKind> kinds{
      transcribe_kind(),
      find_shots_kind(),
      describe_footage_kind(),
      sync_by_sound_kind(),
  };
  return kinds;
}

}  // namespace tarvane::analysis_jobs
