/*
 * Builds each scripted answer as one string of server-sent events, the whole payload first, then
 * the finish reason, then [DONE], and picks the last message out of a request.
 */
#include "chat_replies.hpp"

namespace tarvane::e2e {

using nlohmann::json;

std::string sse(const json& chunk) { return "data: " + chunk.dump() + "\n\n"; }

std::string tool_call(const std::string& name, const json& arguments) {
  // The arguments travel as JSON text inside a string, and calls of the same tool share one id.
  const json call = {{"index", 0},
                     {"id", "call_" + name},
                     {"function", {{"name", name}, {"arguments", arguments.dump()}}}};
  return sse({{"choices", {{{"index", 0}, {"delta", {{"tool_calls", {call}}}}}}}}) +
         sse({{"choices",
               {{{"index", 0}, {"delta", json::object()}, {"finish_reason", "tool_calls"}}}}}) +
         "data: [DONE]\n\n";
}

std::string said(const std::string& text) {
  return sse({{"choices", {{{"index", 0}, {"delta", {{"content", text}}}}}}}) +
         sse({{"choices",
               {{{"index", 0}, {"delta", json::object()}, {"finish_reason", "stop"}}}}}) +
         "data: [DONE]\n\n";
}

json last_message(const std::string& body) {
  // With exceptions off, malformed text yields a discarded value, which is no object and so
  // returns null below.
  const json request = json::parse(body, nullptr, false);
  // The key is checked first because a const json must not be indexed by a missing one.
  if (!request.is_object() || !request.contains("messages") || !request["messages"].is_array() ||
      request["messages"].empty())
    return nullptr;
  return request["messages"].back();
}

}  // namespace tarvane::e2e
