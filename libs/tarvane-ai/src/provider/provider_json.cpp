#include "tarvane/ai/provider/provider_json.hpp"

namespace tarvane::ai::providers {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

nlohmann::json tool_call_json(const ToolCall& call) {
  return {{"function", {{"arguments", compact_json(call.arguments)}, {"name", call.name}}},
          {"id", call.id},
          {"type", "function"}};
}

}  // namespace

std::string compact_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json message_json(const ConversationMessage& message) {
  return std::visit(
      Overloaded{
          [](const message::System& m) -> nlohmann::json {
            return {{"content", m.content}, {"role", "system"}};
          },
          [](const message::User& m) -> nlohmann::json {
            return {{"content", m.content}, {"role", "user"}};
          },
          [](const message::Assistant& m) -> nlohmann::json {
            nlohmann::json out = {{"content", m.content}, {"role", "assistant"}};
            if (!m.tool_calls.empty()) {
              nlohmann::json calls = nlohmann::json::array();
              for (const auto& call : m.tool_calls) calls.push_back(tool_call_json(call));
              out["tool_calls"] = std::move(calls);
            }
            return out;
          },
          [](const message::Tool& m) -> nlohmann::json {
            return {{"content", m.content}, {"role", "tool"}, {"tool_call_id", m.tool_call_id}};
          },
      },
      message);
}

nlohmann::json tool_definition_json(const wire::ToolSpec& tool) {
  return {{"function",
           {{"description", std::string(tool.description)},
            {"name", std::string(tool.name)},
            {"parameters", tool.parameters}}},
          {"type", "function"}};
}

std::string request_body(std::string_view model, const ChatRequest& request) {
  nlohmann::json messages = nlohmann::json::array();
  for (const auto& message : request.messages) messages.push_back(message_json(message));
  nlohmann::json body = {
      {"messages", std::move(messages)}, {"model", std::string(model)}, {"stream", true}};
  if (!request.tools.empty()) {
    nlohmann::json tools = nlohmann::json::array();
    for (const auto& tool : request.tools) tools.push_back(tool_definition_json(tool));
    body["tools"] = std::move(tools);
  }
  return compact_json(body);
}

}  // namespace tarvane::ai::providers
