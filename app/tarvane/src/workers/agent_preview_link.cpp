// The assistant's way to the live project: its snapshot and the replay of
// its plans, asked of the preview worker.

#include <fmt/format.h>

#include <memory>
#include <thread>
#include <utility>

#include "workers/assistant_bridge.hpp"

namespace tarvane::workers {

namespace {
// Turns each request into a command for the preview worker and blocks the calling thread on a
// reply channel made for that one request. Copies of the project come through snapshot, and
// await_shots keeps fetching new ones until the shots appear, the scan ends or time runs out.
// apply_plan keeps the state its plan led to, and undo_plan uses that state up.
constexpr std::string_view kFindShots = "find_shots";
}  // namespace

std::optional<ai::agent::ProjectCopy> AgentPreviewLink::snapshot(const std::atomic<bool>& cancel) {
  auto [reply, answer] = support::make_channel<ai::agent::ProjectCopy>();
  // With no sender, or a refused send, there will be no answer, so this returns at once instead of
  // waiting.
  if (!send_ || !send_(cmd::AgentSnapshot{std::move(reply)})) return std::nullopt;
  return ai::agent::await_reply(answer, cancel);
}

std::optional<models::Project> AgentPreviewLink::live_project(const std::atomic<bool>& cancel) {
  std::optional<ai::agent::ProjectCopy> copy = snapshot(cancel);
  if (!copy) return std::nullopt;
  return std::move(copy->project);
}

ai::agent::PlanReply AgentPreviewLink::apply_plan(std::vector<ai::agent::AppliedEdit> plan,
                                                  std::uint64_t made_in) {
  using Kind = ai::agent::PlanReply::Kind;
  auto [reply, answer] = support::make_channel<AgentPlanOutcome>();
  // `standing_` is copied rather than moved, so that later plans carry it too.
  auto shared = std::make_shared<const AgentPlan>(AgentPlan{std::move(plan), standing_, made_in});
  if (!send_ || !send_(cmd::ApplyAgentPlan{std::move(reply), std::move(shared)})) {
    return {Kind::NotResponding, {}};
  }
  // The worker drops the reply sender with the command, so a worker that
  // ends without answering closes the channel and ends this wait.
  std::optional<AgentPlanOutcome> outcome = answer.recv();
  // Two layers of failure: an empty optional means the channel closed without an answer, while an
  // outcome holding an error is the worker's refusal with its reason.
  if (!outcome) return {Kind::NotResponding, {}};
  if (!*outcome) return {Kind::Refused, std::move(outcome->error())};
  // Reached only on success, so a refused plan leaves the state of the plan applied before it in
  // place.
  applied_state_ = (*outcome)->state;
  if (applied_at_) applied_at_((*outcome)->revision, (*outcome)->state);
  return {Kind::Applied, {}, std::move((*outcome)->created)};
}

bool AgentPreviewLink::undo_plan() {
  if (!applied_state_) return false;
  auto [reply, answer] = support::make_channel<bool>();
  // Cleared before the send, so one applied plan gets one undo request: a second call returns
  // false even if the first failed.
  const std::uint64_t state = *std::exchange(applied_state_, std::nullopt);
  if (!send_ || !send_(cmd::Undo{state, std::move(reply)})) return false;
  return answer.recv().value_or(false);
}

std::expected<models::AnalysisRef, std::string> AgentPreviewLink::await_shots(models::MediaId media,
                                                                              const std::atomic<bool>& cancel) {
  using Refusal = std::unexpected<std::string>;
  // One deadline for the whole call, tested only while the scan is still pending; shots that
  // arrive late but before that test are still returned.
  const auto deadline = std::chrono::steady_clock::now() + shot_wait;
  if (!analysis_) return Refusal("the editor cannot scan footage now");
  std::optional<models::Project> project = live_project(cancel);
  bool asked = false;
  for (;;) {
    if (!project) return Refusal(cancel.load() ? "the prompt was stopped while it waited for the scan"
                                               : "the editor engine is not responding");
    const models::MediaSource* item = project->media(media);
    if (item == nullptr) return Refusal("its file is no longer in the project");
    if (item->analysis.shots() != nullptr) return item->analysis;
    // Copied out because `item` points into `project`, which is replaced below before the name is
    // used in a refusal.
    const std::string name = item->path.filename().string();
    if (!models::read_fingerprint(item->path)) return Refusal(fmt::format("its file {} cannot be read", name));
    if (!asked) {
      // Queued unless it is already; the worker has done so before it
      // answers the next copy.
      asked = true;
      if (!send_ || !send_(cmd::StartAnalysis{std::to_string(media.value), std::string(kFindShots), {}}))
        return Refusal("the editor engine is not responding");
      // The next pass repeats the checks on this newer copy, since the item may have gone or
      // gained its shots meanwhile.
      project = live_project(cancel);
      continue;
    }
    const analysis_jobs::AnalysisQueue::Status status = analysis_(media.value, kFindShots);
    // The copy tested above had no shots, yet the job is no longer queued: it either finished
    // after that copy was taken or ended without a result. One more copy tells the two apart.
    if (!status.pending) {
      // A scan that ended sent its shots to the worker before it left the
      // queue: the copy asked for now holds them.
      project = live_project(cancel);
      if (project && project->media(media) != nullptr && project->media(media)->analysis.shots() != nullptr)
        return project->media(media)->analysis;
      if (!status.failure.empty()) return Refusal(status.failure);
      return Refusal(fmt::format("the scan of {} for shot changes was cancelled", name));
    }
    if (std::chrono::steady_clock::now() >= deadline)
      return Refusal(fmt::format(
          "{} is being scanned for shot changes now and was not done after {} s; call get_shots again to wait "
          "for it, or plan without its shots",
          name, std::chrono::duration_cast<std::chrono::seconds>(shot_wait).count()));
    // Twelve sleeps of 20 ms make about 240 ms between polls, while a cancel is noticed within one
    // short sleep.
    for (int i = 0; i < 12 && !cancel.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    project = live_project(cancel);
  }
}

}  // namespace tarvane::workers
