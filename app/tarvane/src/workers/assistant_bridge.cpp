// The replay of the assistant's plans on the worker.

#include "workers/assistant_bridge.hpp"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>

#include "tarvane/ai/agent/assistant_thread.hpp"
#include "tarvane/ai/validate/rejection_text.hpp"
#include "tarvane/ai/validate/validate_edit.hpp"
#include "tarvane/ai/wire/wire_edit.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {

using ai::agent::CreatedItem;
using engine::Change;

// Said as "Could not apply the plan: {this}. Nothing was changed."
constexpr std::string_view kChangedSincePlanned =
    "the timeline changed since the plan was made; ask again for a new plan";

// Sandbox id -> live id for what the plan created so far.
struct IdMaps {
  ai::wire::IdMap clips;
  ai::wire::IdMap tracks;
  ai::wire::IdMap markers;

  void record(const CreatedItem& created, const Change& change) {
    if (created.kind == CreatedItem::Kind::Clip && change.kind == Change::Kind::Created) {
      clips[created.id] = change.id;
    } else if (created.kind == CreatedItem::Kind::Track && change.kind == Change::Kind::CreatedTrack) {
      tracks[created.id] = change.id;
    } else if (created.kind == CreatedItem::Kind::Marker && change.kind == Change::Kind::CreatedMarker) {
      markers[created.id] = change.id;
    }
  }
};

// Part of a plan's undo step that changes nothing in the project: it tells
// whoever shows the plan that an undo took the plan back or a redo made it
// again. Inside the step it is reverted with the plan's edits, and put back
// with them when one of them fails to revert.
class PlanStandingStep final : public engine::UndoStep {
 public:
  PlanStandingStep(PlanStanding standing, std::uint64_t plan, std::size_t edits, bool stands)
      : standing_(std::move(standing)), plan_(plan), edits_(edits), stands_(stands) {}
  [[nodiscard]] std::string_view name() const override { return "PlanStandingStep"; }

 protected:
  engine::EngineResult<engine::StepPtr> revert_self(engine::EditContext&) override {
    const bool stands = !stands_;
    standing_(plan_, stands ? ai::agent::ChatEntry{"applied", ai::agent::applied_text(edits_)}
                            : ai::agent::ChatEntry{"status", ai::agent::undone_text(edits_)});
    return std::make_unique<PlanStandingStep>(standing_, plan_, edits_, stands);
  }

 private:
  PlanStanding standing_;
  std::uint64_t plan_;
  std::size_t edits_;
  bool stands_;
};

}  // namespace

AgentPlanOutcome handle_apply_agent_plan(engine::Engine& engine, const AgentPlan& plan,
                                         const UiSink& sink, bool magnet) {
  if (plan.made_in && *plan.made_in != engine.state()) {
    wlog()->info("agent plan refused: made in state {}, the project is in state {}", *plan.made_in,
                 engine.state());
    return std::unexpected(std::string(kChangedSincePlanned));
  }
  const std::size_t total = plan.steps.size();
  IdMaps ids;
  AppliedAgentPlan applied;
  applied.created.reserve(total);
  engine.begin_history_group();

  const auto fail = [&](std::string text) -> AgentPlanOutcome {
    engine.rollback_history_group();
    publish_projection(engine, sink);
    return std::unexpected(std::move(text));
  };

  for (std::size_t n = 1; n <= total; ++n) {
    const PlanStep& step = plan.steps[n - 1];
    ai::wire::WireEdit edit = step.edit;
    edit.remap_ids(ids.clips, ids.tracks, ids.markers);

    auto action = ai::validate::validate_edit(edit, engine.project(), {magnet});
    if (!action) return fail(fmt::format("step {}/{}: {}", n, total, action.error()));

    auto outcome = engine.apply(std::move(*action));
    if (!outcome)
      return fail(fmt::format("step {}/{}: {}", n, total,
                              ai::validate::in_assistant_ids(outcome.error().message())));

    const Change* change = outcome->change();
    if (change == nullptr) {
      return fail(fmt::format("step {}/{}: unexpected engine outcome {}", n, total, engine::debug_text(*outcome)));
    }
    ids.record(step.created, *change);
    applied.created.push_back(step.created.kind == CreatedItem::Kind::Nothing ? 0 : change->id);
    publish_projection(engine, sink);
  }

  // Recorded last, once every edit went through: a rollback never reverts it.
  if (plan.standing && total > 0)
    engine.record_step(std::make_unique<PlanStandingStep>(plan.standing, engine.revision(), total, true));
  engine.end_history_group();
  wlog()->info("agent plan applied steps={}", total);
  publish_projection(engine, sink);
  applied.revision = engine.revision();
  applied.state = engine.state();
  return applied;
}

std::function<AgentPlanOutcome(engine::Engine&, const AgentPlan&, bool, WorkerContext&)>
make_apply_agent_plan() {
  return [](engine::Engine& engine, const AgentPlan& plan, bool magnet, WorkerContext& ctx) {
    return handle_apply_agent_plan(engine, plan, ctx.sink, magnet);
  };
}

}  // namespace tarvane::workers
