#pragma once
// The streamed answers of a scripted chat model, for the scenarios that talk
// to the assistant through a chat server on loopback, and what they read of
// the requests the editor sends it.

#include <nlohmann/json.hpp>
#include <string>

namespace tarvane::e2e {

// One server-sent event carrying `chunk`.
[[nodiscard]] std::string sse(const nlohmann::json& chunk);

// A whole answer that calls the tool `name` with `arguments`.
[[nodiscard]] std::string tool_call(const std::string& name, const nlohmann::json& arguments);

// A whole answer that says `text` and stops.
[[nodiscard]] std::string said(const std::string& text);

// The newest message of the chat request `body`; null when it has none.
[[nodiscard]] nlohmann::json last_message(const std::string& body);

}  // namespace tarvane::e2e
