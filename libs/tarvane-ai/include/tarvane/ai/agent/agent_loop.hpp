#pragma once
// One user prompt, carried out: the conversation, a system message with the current
// project and the tool catalogue go to the chat service; the tool calls that come back
// are parsed, validated and applied to the editing target, their results go back to
// the model, and this repeats until the model answers without tool calls, a cap is
// reached or something fails. A failed run leaves the target as it was.

#include <atomic>
#include <span>
#include <string>

#include "tarvane/ai/agent/agent_types.hpp"
#include "tarvane/ai/provider/chat_provider.hpp"

namespace tarvane::ai::agent {

// Tool result of every describe_project call in the messages a run returns: the state
// is carried forward by the next prompt's system message, not by stale copies.
inline constexpr std::string_view kOmittedState =
    "(project state omitted \xe2\x80\x94 see the current state in the system message)";

// Blocks the calling thread for the whole prompt; `sink` is called on it, in order:
// every piece of answer text, every accepted edit and every refused edit call.
// `cancel` is only handed to the provider. Failure texts (status Failed):
//   the provider error's display text, "cancelled",
//   "exceeded the {max_turns}-turn cap for one prompt",
//   "exceeded the {max_edits}-edit cap for one prompt",
//   "the model ran out of tokens mid-answer".
[[nodiscard]] AgentRunResult run(ChatProvider& provider, AgentEditor& editor,
                                 const EditorSelection& selection,
                                 std::span<const ConversationMessage> history,
                                 const std::string& prompt, const AgentRunOptions& options,
                                 const std::atomic<bool>& cancel, const AgentEventSink& sink);

}  // namespace tarvane::ai::agent
