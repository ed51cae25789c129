// The runtime's thread bodies as this program links them.

#include "runtime/runtime.hpp"

#include "analysis_jobs/kinds/job_kinds.hpp"
#include "cli/jobs.hpp"
#include "workers/assistant_bridge.hpp"
#include "workers/export_job.hpp"

namespace tarvane::runtime {

const Runtime& linked() {
  static const Runtime table{
      .preview_main = &workers::thread_main,
      .thumbnails_main = &workers::thumbnails::run,
      .strips_main = &workers::strips::run,
      .mixer_main = &workers::audio::mixer_run,
      .assistant_main = &ai::agent::serve_assistant,
      .analysis_kinds = &analysis_jobs::job_kinds,
      .make_start_export = &workers::make_start_export,
      .make_apply_agent_plan = &workers::make_apply_agent_plan,
      .command_line_job = &cli::run_job,
      .process_state = &support::process_state,
      .adopt_process_state = &support::adopt_process_state,
  };
  return table;
}

}  // namespace tarvane::runtime
