#pragma once
// Every kind of analysis job the editor knows (job_kind.hpp says how to add
// one). Built into the runtime: the kinds decode media and talk to servers.

#include <span>

#include "analysis_jobs/job_kind.hpp"

namespace tarvane::analysis_jobs {

[[nodiscard]] std::span<const JobKind> job_kinds();

// One function per kind, each in a file of its own.
[[nodiscard]] JobKind transcribe_kind();
[[nodiscard]] JobKind find_shots_kind();
[[nodiscard]] JobKind describe_footage_kind();
[[nodiscard]] JobKind sync_by_sound_kind();

}  // namespace tarvane::analysis_jobs
