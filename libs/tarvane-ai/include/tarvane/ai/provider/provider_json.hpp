#pragma once
// The wire form of a chat-completion request. Objects are plain nlohmann::json, whose
// members always come out in ascending byte order of their keys.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tarvane/ai/chat_types.hpp"
#include "tarvane/ai/wire/tool_spec.hpp"

namespace tarvane::ai::providers {

// One message: {"content", "role"} plus "tool_calls" for an assistant message that has
// any (each {"function": {"arguments": <compact JSON text>, "name"}, "id",
// "type": "function"}) or "tool_call_id" for a tool result. An assistant's content is
// "" when empty, never null. A user message with pictures has as its content the
// parts [{"text", "type": "text"}, {"image_url": {"url": "data:image/jpeg;base64,..."},
// "type": "image_url"}, ...], the text first.
[[nodiscard]] nlohmann::json message_json(const ConversationMessage& message);

// `bytes` as base64 (RFC 4648, with padding).
[[nodiscard]] std::string base64(std::string_view bytes);

// One offered tool: {"function": {"description", "name", "parameters"}, "type": "function"}.
[[nodiscard]] nlohmann::json tool_definition_json(const wire::ToolSpec& tool);

// The request body as compact JSON text: "messages", "model", "stream": true, and
// "tools" only when there are tools. Non-ASCII characters are written as they are;
// ill-formed UTF-8 in a text becomes U+FFFD rather than failing.
[[nodiscard]] std::string request_body(std::string_view model, const ChatRequest& request);

// Compact JSON text with sorted keys; never throws (ill-formed UTF-8 becomes U+FFFD).
[[nodiscard]] std::string compact_json(const nlohmann::json& value);

}  // namespace tarvane::ai::providers
