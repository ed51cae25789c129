#pragma once
// The assistant panel's side of the assistant thread: the handlers of the
// six AssistantState callbacks (which send requests and raise the cancel
// flag), the sink through which the thread writes AssistantState on the UI
// thread, and the start and close of the thread itself.

#include <atomic>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis_jobs/analysis_worker.hpp"
#include "globals/globals.hpp"
#include "globals/weak_global.hpp"
#include "shell/command_sender.hpp"
#include "shell/ui_bridge.hpp"
#include "shell/worker_link.hpp"
#include "tarvane/ai/agent/agent_types.hpp"
#include "tarvane/ai/agent/assistant_links.hpp"
#include "tarvane/ai/agent/assistant_thread.hpp"
#include "tarvane/support/channel.hpp"
#include "workers/assistant_bridge.hpp"

namespace tarvane::shell {

// What the handlers hold of the assistant thread's request channel.
using AgentLink = WorkerLink<ai::agent::AgentRequest>;

// The flag a running prompt looks at to stop, shared with the thread.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// The editor's state at the moment of a prompt, read from the globals: in
// and out points and playhead in seconds of the project's frame rate, and
// the selected clip ids (rows that are not ids are left out).
[[nodiscard]] ai::agent::EditorSelection editor_selection(const globals::TimelineState& timeline,
                                                          const globals::EditorState& editor);

// Installs send_prompt, cancel_run, apply_plan, discard_plan,
// reset_conversation and undo_plan. Every handler holds `link`, cancel_run and
// reset_conversation raise `cancel`; send_prompt also holds weak handles of
// the globals it reads and sends nothing off the UI thread.
void install_assistant_handlers(globals::Globals& globals, std::shared_ptr<AgentLink> link,
                                CancelFlag cancel);

// Writes the assistant thread's updates into AssistantState. Made on the UI
// thread; every call may come from any thread and only posts a closure,
// which does nothing once the global is gone.
class AssistantPoster final : public ai::agent::AssistantSink {
 public:
  AssistantPoster(UiBridgePtr bridge, globals::AssistantState& state)
      : bridge_(std::move(bridge)), state_(globals::as_weak(&state)) {}

  void set_config_path(std::string path) override;
  void set_configured(bool configured) override;
  void set_config_error(std::string error) override;
  // An "applied" row is the row of the plan applied last (its
  // plan_revision), for replace_plan_row.
  void append_row(ai::agent::ChatEntry entry) override;
  void insert_row_above_prompt(ai::agent::ChatEntry entry) override;
  void clear_rows() override;
  void extend_text(std::string piece) override;
  void relabel_row(std::string from, std::string to) override;
  void set_running(bool running) override;
  void set_has_plan(bool has_plan) override;
  void set_plan_items(std::vector<std::string> items) override;
  void set_plan_applied(bool applied) override;
  // The edit revision and the state number an applied plan left the editor at.
  void set_plan_applied_at(std::uint64_t revision, std::uint64_t state);
  // Puts `entry` in the place of the row of the plan that left the editor at
  // revision `plan` (workers::PlanStanding: after each undo and redo of it).
  void replace_plan_row(std::uint64_t plan, ai::agent::ChatEntry entry);

 private:
  template <class F>
  void post(const char* what, F&& write);

  // Pieces of an answer posted to its row and not yet written into it. The
  // window takes all that came meanwhile at once: each write lays the whole
  // answer out again, and a model streams pieces faster than that.
  struct PendingText {
    std::mutex mutex;
    QString text;
    bool taken = false;
  };

  UiBridgePtr bridge_;
  globals::WeakGlobal<globals::AssistantState> state_;
  // The pieces the next ones may join, until anything else is posted.
  std::shared_ptr<PendingText> open_text_;
};

// The running assistant thread, the link its handlers hold and its cancel
// flag.
class AssistantWorker {
 public:
  AssistantWorker(std::shared_ptr<AgentLink> link, CancelFlag cancel, std::jthread thread)
      : link_(std::move(link)), cancel_(std::move(cancel)), thread_(std::move(thread)) {}
  AssistantWorker(const AssistantWorker&) = delete;
  AssistantWorker& operator=(const AssistantWorker&) = delete;
  ~AssistantWorker() { close(); }

  [[nodiscard]] const std::shared_ptr<AgentLink>& link() const { return link_; }
  // Stops a running prompt, closes the request channel and waits for the
  // thread. Call before the preview worker closes: a plan being replayed
  // waits for the worker's answer.
  void close();

 private:
  std::shared_ptr<AgentLink> link_;
  CancelFlag cancel_;
  std::jthread thread_;
};

// Empties the chat, starts the assistant thread (it reads the assistant
// configuration afresh for every prompt and tells the panel whether one is
// there) and installs the AssistantState handlers. The thread reaches the
// live project only through `preview`. The error text when the thread cannot
// be started.
// `analysis`, the analysis thread's queue, tells the assistant how a shot
// scan it waits for is going.
[[nodiscard]] std::expected<std::unique_ptr<AssistantWorker>, std::string> start_assistant(
    UiBridgePtr bridge, globals::Globals& globals, CommandSenderPtr preview,
    ai::agent::AssistantOptions options = {}, std::shared_ptr<analysis_jobs::AnalysisQueue> analysis = nullptr);

}  // namespace tarvane::shell
