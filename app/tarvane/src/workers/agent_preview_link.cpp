// The assistant's way to the live project: its snapshot and the replay of
// its plans, asked of the preview worker.

#include <memory>
#include <utility>

#include "workers/assistant_bridge.hpp"

namespace tarvane::workers {

std::optional<models::Project> AgentPreviewLink::snapshot(const std::atomic<bool>& cancel) {
  auto [reply, answer] = support::make_channel<models::Project>();
  if (!send_ || !send_(cmd::AgentSnapshot{std::move(reply)})) return std::nullopt;
  return ai::agent::await_reply(answer, cancel);
}

ai::agent::PlanReply AgentPreviewLink::apply_plan(std::vector<ai::agent::AppliedEdit> plan) {
  using Kind = ai::agent::PlanReply::Kind;
  auto [reply, answer] = support::make_channel<AgentPlanOutcome>();
  auto shared = std::make_shared<const AgentPlan>(AgentPlan{std::move(plan), standing_});
  if (!send_ || !send_(cmd::ApplyAgentPlan{std::move(reply), std::move(shared)})) {
    return {Kind::NotResponding, {}};
  }
  // The worker drops the reply sender with the command, so a worker that
  // ends without answering closes the channel and ends this wait.
  std::optional<AgentPlanOutcome> outcome = answer.recv();
  if (!outcome) return {Kind::NotResponding, {}};
  if (!*outcome) return {Kind::Refused, std::move(outcome->error())};
  applied_revision_ = (*outcome)->revision;
  if (applied_at_) applied_at_((*outcome)->revision);
  return {Kind::Applied, {}, std::move((*outcome)->created)};
}

bool AgentPreviewLink::undo_plan() {
  if (!applied_revision_) return false;
  auto [reply, answer] = support::make_channel<bool>();
  const std::uint64_t revision = *std::exchange(applied_revision_, std::nullopt);
  if (!send_ || !send_(cmd::Undo{revision, std::move(reply)})) return false;
  return answer.recv().value_or(false);
}

}  // namespace tarvane::workers
