/*
 * Builds the JSON text of a streaming chat request. request_body turns each message and tool into
 * a JSON value through the helpers above it and writes the whole as one line. The objects keep
 * their keys sorted, as nlohmann::json does by default, so equal requests give equal bytes.
 */
#include "tarvane/ai/provider/provider_json.hpp"

#include <cstdint>

namespace tarvane::ai::providers {
namespace {

// Joins the lambdas into one visitor; a message kind that none of them takes does not compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// The protocol wants the arguments as a string that holds JSON, not as an object, so they are
// serialized here and escaped again with the whole body.
nlohmann::json tool_call_json(const ToolCall& call) {
  return {{"function", {{"arguments", compact_json(call.arguments)}, {"name", call.name}}},
          {"id", call.id},
          {"type", "function"}};
}

}  // namespace

// Three bytes make four digits of six bits, and a short last group is filled with "=": "Man" gives
// "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==".
std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Groups are rounded up: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Through unsigned char, since a negative char would spread its sign over the bits of its
  // neighbours.
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (at(i) << 16U) | (at(i + 1) << 8U) | at(i + 2);
    out += kDigits[(v >> 18U) & 63U];
    out += kDigits[(v >> 12U) & 63U];
    out += kDigits[(v >> 6U) & 63U];
    out += kDigits[v & 63U];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    const std::uint32_t v = (at(i) << 16U) | (rest == 2 ? at(i + 1) << 8U : 0U);
    out += kDigits[(v >> 18U) & 63U];
    out += kDigits[(v >> 12U) & 63U];
    out += rest == 2 ? kDigits[(v >> 6U) & 63U] : '=';
    out += '=';
  }
  return out;
}

// Invalid UTF-8 becomes the replacement character; by default dump() would throw on it.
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
            // Without pictures the content is a plain string; with them it is a list, the text
            // first and then the pictures in their order.
            if (m.jpeg_pictures.empty()) return {{"content", m.content}, {"role", "user"}};
            nlohmann::json parts = nlohmann::json::array();
            parts.push_back({{"text", m.content}, {"type", "text"}});
            for (const std::string& jpeg : m.jpeg_pictures) {
              parts.push_back({{"image_url", {{"url", "data:image/jpeg;base64," + base64(jpeg)}}},
                               {"type", "image_url"}});
            }
            return {{"content", std::move(parts)}, {"role", "user"}};
          },
          [](const message::Assistant& m) -> nlohmann::json {
            nlohmann::json out = {{"content", m.content}, {"role", "assistant"}};
            // The key is left out when there are no calls, rather than sent as an empty list.
            if (!m.tool_calls.empty()) {
              nlohmann::json calls = nlohmann::json::array();
              for (const auto& call : m.tool_calls) calls.push_back(tool_call_json(call));
              out["tool_calls"] = std::move(calls);
            }
            return out;
          },
          [](const message::Tool& m) -> nlohmann::json {
            // The id ties this result to the call of the same id in an earlier assistant message.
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
  // Without tools the key is absent too.
  if (!request.tools.empty()) {
    nlohmann::json tools = nlohmann::json::array();
    for (const auto& tool : request.tools) tools.push_back(tool_definition_json(tool));
    body["tools"] = std::move(tools);
  }
  return compact_json(body);
}

}  // namespace tarvane::ai::providers
