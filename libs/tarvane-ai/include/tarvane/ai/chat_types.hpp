#pragma once
// The conversation with the chat-completion service as the agent loop and the
// provider client exchange it: messages, tool calls and the result of one model turn.

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tarvane/ai/wire/tool_spec.hpp"

namespace tarvane::ai {

// One tool call of an answer; echoed back inside later assistant messages.
struct ToolCall {
  std::string id;  // as the service gave it; may be empty
  std::string name;
  nlohmann::json arguments;  // parsed; any JSON value; an empty object when unreadable
  // Why the arguments text did not read as JSON; empty when it did. Such a call is
  // answered as refused, so the model can send it again.
  std::string unreadable;

  friend bool operator==(const ToolCall&, const ToolCall&) = default;
};

namespace message {
struct System {
  std::string content;
  friend bool operator==(const System&, const System&) = default;
};
struct User {
  std::string content;
  // Pictures shown with the text, each a whole JPEG file; sent as image parts
  // (data URLs) after the text, to a model that takes pictures.
  std::vector<std::string> jpeg_pictures = {};
  friend bool operator==(const User&, const User&) = default;
};
struct Assistant {
  std::string content;               // possibly empty
  std::vector<ToolCall> tool_calls;  // possibly empty
  friend bool operator==(const Assistant&, const Assistant&) = default;
};
struct Tool {
  std::string tool_call_id;
  std::string content;
  friend bool operator==(const Tool&, const Tool&) = default;
};
}  // namespace message

// One message of the conversation.
using ConversationMessage =
    std::variant<message::System, message::User, message::Assistant, message::Tool>;

// Why the model stopped. Wire values: "stop", "tool_calls", "length"; any other
// string, or none at all, is Other.
enum class FinishReason { Stop, ToolCalls, Length, Other };

// The result of one model turn.
struct ChatTurn {
  std::string content;               // all answer text, pieces joined in arrival order
  std::vector<ToolCall> tool_calls;  // ordered by the service's call index
  FinishReason finish_reason = FinishReason::Other;

  friend bool operator==(const ChatTurn&, const ChatTurn&) = default;
};

// The argument of one call; borrowed for the call's duration.
struct ChatRequest {
  std::span<const ConversationMessage> messages;
  std::span<const wire::ToolSpec> tools;
};

}  // namespace tarvane::ai
