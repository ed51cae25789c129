#pragma once
// The assistant's two ways into the live project, both carried by the
// preview worker's command channel:
//   - a snapshot: a full copy of the live project, answered by the worker's
//     dispatch, from which the assistant loads its sandbox;
//   - a plan: the edits the assistant accepted in its sandbox, replayed and
//     validated again on the live engine as one undo step, all or nothing.
// The worker side (handle_apply_agent_plan) runs on the preview worker
// thread; AgentPreviewLink is what the assistant thread holds and blocks on.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "analysis_jobs/analysis_worker.hpp"
#include "tarvane/ai/agent/agent_types.hpp"
#include "tarvane/ai/agent/assistant_links.hpp"
#include "tarvane/ai/config/ai_config.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/project.hpp"
#include "workers/preview_command.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// One step of a plan: the edit with the sandbox's ids, and what the step
// created in the sandbox (with the sandbox's id for it).
using PlanStep = ai::agent::AppliedEdit;

// Hears, on the worker thread, each undo that takes an applied plan back and
// each redo that makes it again, with the edit revision the plan left the
// editor at (its name) and what its chat row says now: "Undid {n} edit{s}."
// (a "status" row) or "Applied {n} edit{s} as one undo step." (an "applied"
// row).
using PlanStanding = std::function<void(std::uint64_t plan, ai::agent::ChatEntry row)>;

struct AgentPlan {
  std::vector<PlanStep> steps;
  PlanStanding standing;  // may be empty
  // The state of the live project (Engine::state) the plan was made and tried
  // on. Absent: not checked (the worker's own tests).
  std::optional<std::uint64_t> made_in;
};

// Replays the plan on the live engine inside one history group. A plan made
// in another state of the project than the live one (an edit, an undo or a
// redo since, or another project) is refused whole, nothing changed, with
// "the timeline changed since the plan was made; ask again for a new plan":
// its edits name times and clips of the project as it was. Ids of items an
// earlier step created are rewritten from the sandbox's numbers to the live
// ones; every edit is validated against the live project before it is
// applied. A projection is published after every applied step and after
// the end. On the first failure the group is rolled back (the project is as
// it was before the plan) and the text "step {n}/{N}: {why}" is returned.
// Success logs "agent plan applied" with the step count; an empty plan
// leaves no undo step. The plan's undo step tells `plan.standing` whenever
// an undo or redo takes it back or makes it again, by whatever road. The
// edits follow `magnet`, the window's magnet as it is now, as the window's
// own edits do.
[[nodiscard]] AgentPlanOutcome handle_apply_agent_plan(engine::Engine& engine,
                                                       const AgentPlan& plan, const UiSink& sink,
                                                       bool magnet = false);

// The preview worker hook that runs handle_apply_agent_plan.
[[nodiscard]] std::function<AgentPlanOutcome(engine::Engine&, const AgentPlan&, bool magnet,
                                             WorkerContext&)>
make_apply_agent_plan();

// The assistant thread's link to the preview worker. `send` puts a command
// on the worker's channel and returns false when the worker is gone (or the
// link was closed); both calls then report that no answer came.
class AgentPreviewLink final : public ai::agent::PreviewLink {
 public:
  using Send = std::function<bool(PreviewCommand)>;
  // `applied_at` hears the engine's edit revision and state number after
  // each applied plan, before the plan's verdict goes back to the assistant;
  // `standing` goes with every plan (see AgentPlan).
  using AppliedAt = std::function<void(std::uint64_t revision, std::uint64_t state)>;
  // Where the analysis thread's job of a media item and kind is (queued or
  // running, and why the last one failed).
  using AnalysisStatus = std::function<analysis_jobs::AnalysisQueue::Status(std::uint64_t media, std::string_view kind)>;
  explicit AgentPreviewLink(Send send, AppliedAt applied_at = {}, PlanStanding standing = {},
                            AnalysisStatus analysis = {})
      : send_(std::move(send)),
        applied_at_(std::move(applied_at)),
        standing_(std::move(standing)),
        analysis_(std::move(analysis)) {}

  // Waits for the copy until it arrives, the worker drops the request, or
  // `cancel` is raised.
  [[nodiscard]] std::optional<ai::agent::ProjectCopy> snapshot(
      const std::atomic<bool>& cancel) override;
  // Waits, without a time limit, for the worker's verdict on the plan.
  [[nodiscard]] ai::agent::PlanReply apply_plan(std::vector<ai::agent::AppliedEdit> plan,
                                                std::uint64_t made_in) override;
  // Undoes the last applied plan while its step is the newest undo step,
  // waiting for the worker's answer; false without an applied plan.
  [[nodiscard]] bool undo_plan() override;
  // Asks for the item's shot scan (cmd::StartAnalysis "find_shots") and
  // looks at the live project every quarter second, up to `shot_wait`.
  [[nodiscard]] std::expected<models::AnalysisRef, std::string> await_shots(
      models::MediaId media, const std::atomic<bool>& cancel) override;

  std::chrono::milliseconds shot_wait{30'000};

  // Asks for the item's transcription (cmd::StartAnalysis "transcribe") when
  // `config_file` names a speech server, and looks at the live project every
  // quarter second, up to `transcript_wait` (agent_transcript_link.cpp).
  [[nodiscard]] std::expected<models::AnalysisRef, std::string> await_transcript(
      models::MediaId media, const std::atomic<bool>& cancel, const std::function<void()>& started) override;

  std::chrono::milliseconds transcript_wait{120'000};
  std::filesystem::path config_file = ai::config::config_path();

 private:
  // The project of snapshot().
  [[nodiscard]] std::optional<models::Project> live_project(const std::atomic<bool>& cancel);

  Send send_;
  AppliedAt applied_at_;
  PlanStanding standing_;
  AnalysisStatus analysis_;
  std::optional<std::uint64_t> applied_state_;
};

}  // namespace tarvane::workers
