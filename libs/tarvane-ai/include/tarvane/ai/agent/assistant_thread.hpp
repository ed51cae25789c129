#pragma once
// The assistant thread ("tarvane-agent"): it owns the conversation with the model, the
// previewed plan awaiting the user's decision and, on a helper thread
// ("tarvane-sandbox"), the sandbox engine in which the model's edits are tried. It
// never touches the live project; plans go to the PreviewLink.
//
// For every prompt it re-reads the configuration, builds the chat client, takes a copy
// of the live project, loads it into the sandbox and runs the agent loop there. The
// prompt itself runs on the helper thread, so the assistant thread keeps serving the
// panel while a request waits on the network:
//   - Discard and ResetConversation arriving during a prompt raise the cancel flag, so
//     the prompt stops within the client's poll interval; they are then handled in
//     arrival order once it has ended;
//   - Apply arriving during a prompt (with nothing queued before it) is served at once;
//   - another Prompt waits for the running one.
// Every failure becomes a chat row ending in "— nothing was applied." (or a text of
// its own, see below); the thread never stops because a prompt failed. An edit call
// the sandbox refused gets an "error" row of its own with the reason, and a pending
// plan that a preview prompt's new plan replaces says so: nothing the user did not
// get is left unsaid. A preview prompt that fails or plans nothing leaves the older
// plan waiting. The sandbox names the items it creates as the live project will
// (models::IdForecast), so the rows name what the project will hold. A reset of the
// conversation (another project) empties the chat's rows with it.
//
// The configuration is read on a short-lived thread of its own ("tarvane-config"):
// a file on a stalled disk, or a pipe, can keep a read waiting. The assistant thread
// serves the panel meanwhile, gives up on the read when Stop is pressed (the prompt
// ends "Stopped — nothing was applied.") and ends without it when every request
// sender is gone, so closing the window never waits for a read.

#include <atomic>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tarvane/ai/agent/agent_types.hpp"
#include "tarvane/ai/agent/assistant_links.hpp"
#include "tarvane/ai/provider/openai_compat.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::ai::agent {

struct AssistantOptions {
  std::filesystem::path config_path;  // empty: config::config_path()
  engine::EngineConfig sandbox = engine::EngineConfig::sandbox();
  providers::OpenAiCompatOptions client;  // timeouts of the chat client
  unsigned max_edits = 32;
  unsigned max_turns = 16;
};

// Conversations above this many bytes lose their oldest exchanges.
inline constexpr std::size_t kConversationBudget = 24'000;

// The size of a conversation: content bytes of every message, plus tool names and
// compact argument texts of assistant tool calls (ids do not count).
[[nodiscard]] std::size_t conversation_size(std::span<const ConversationMessage> conversation);

// While the size exceeds `budget`, drops every message before the first User message
// after the first message; stops when there is none, so the newest exchange stays
// whole whatever its size.
void trim_conversation(std::vector<ConversationMessage>& conversation,
                       std::size_t budget = kConversationBudget);

// "Applied {n} edit{s} as one undo step."
[[nodiscard]] std::string applied_text(std::size_t count);

// What that row says while an undo has taken the plan back: "Undid {n} edit{s}."
// The live project's owner writes both, as the plan is undone and redone.
[[nodiscard]] std::string undone_text(std::size_t count);

// The "error" row of an edit call that was not carried out: "Rejected {tool}: {reason}"
// when the editor refused it, "the assistant asked for a tool this editor does not
// have: {tool}", or "the assistant's edit could not be read" when its arguments were
// not JSON (the model alone reads the details of those two).
[[nodiscard]] std::string rejected_text(const event::Rejected& rejected);

// The "status" row of a pending plan that a new preview prompt's plan replaced; it
// goes just above that prompt's row, where the older plan's card stood.
inline constexpr std::string_view kPlanReplaced = "Plan replaced \xe2\x80\x94 nothing was applied.";

// The assistant thread's body: serves `requests` until every sender is gone
// (see AssistantThread::spawn). For callers that start the thread themselves.
void serve_assistant(support::Receiver<AgentRequest> requests, std::shared_ptr<std::atomic<bool>> cancel,
                     std::shared_ptr<AssistantSink> sink, std::shared_ptr<PreviewLink> preview,
                     AssistantOptions options);

class AssistantThread {
 public:
  // Starts the thread. It reads the configuration once and posts config_path and
  // configured, then serves `requests` until every sender is gone. `cancel` is shared
  // with the panel's Stop and reset handlers. The error is the system's text when the
  // thread cannot be started.
  [[nodiscard]] static std::expected<std::unique_ptr<AssistantThread>, std::string> spawn(
      support::Receiver<AgentRequest> requests, std::shared_ptr<std::atomic<bool>> cancel,
      std::shared_ptr<AssistantSink> sink, std::shared_ptr<PreviewLink> preview,
      AssistantOptions options = {});
  // Joins the thread: drop every request sender first, or this waits for them.
  ~AssistantThread();
  AssistantThread(const AssistantThread&) = delete;
  AssistantThread& operator=(const AssistantThread&) = delete;

  void join();

 private:
  AssistantThread() = default;
  std::jthread thread_;
};

}  // namespace tarvane::ai::agent
