/*
 * Pins the exact JSON text that goes out to a chat service, from single messages, base64 and tool
 * definitions up to whole request bodies. Values are built in memory, turned into text and
 * compared as strings, so key order and spacing count as well as content. Keys come out sorted
 * because nlohmann::json keeps its objects in a sorted map.
 */
#include "tarvane/ai/provider/provider_json.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tarvane::ai::providers {
namespace {

using nlohmann::json;

TEST(ProviderJson, MessagesInTheirWireForm) {
  // The odd spacing and the order of name before at are deliberate. Arguments travel as a string
  // holding JSON, written anew from the parsed value, so the expected text has at first, no spaces
  // and escaped quotes.
  const ToolCall call{"call_1", "add_marker", json::parse(R"({ "name" : "Intro",  "at": 1.5 })")};
  // An assistant message without calls has no tool_calls key, while an empty call id is still
  // sent. Pictures change a user's content from a string to an array, text first: the bytes FF D8
  // FF become "/9j/" and "ab" becomes "YWI=".
  const struct {
    ConversationMessage message;
    const char* expected;
  } cases[] = {
      {message::System{"You edit video."}, R"({"content":"You edit video.","role":"system"})"},
      {message::User{"Schneide bei 3 s — bitte"},
       R"({"content":"Schneide bei 3 s — bitte","role":"user"})"},
      {message::Assistant{"Done.", {}}, R"({"content":"Done.","role":"assistant"})"},
      {message::Assistant{"", {call, ToolCall{"", "describe_project", json::object()}}},
       R"({"content":"","role":"assistant","tool_calls":[)"
       R"({"function":{"arguments":"{\"at\":1.5,\"name\":\"Intro\"}","name":"add_marker"},)"
       R"("id":"call_1","type":"function"},)"
       R"({"function":{"arguments":"{}","name":"describe_project"},"id":"","type":"function"}]})"},
      {message::User{"What is this?", {"\xff\xd8\xff", "ab"}},
       R"({"content":[{"text":"What is this?","type":"text"},)"
       R"({"image_url":{"url":"data:image/jpeg;base64,/9j/"},"type":"image_url"},)"
       R"({"image_url":{"url":"data:image/jpeg;base64,YWI="},"type":"image_url"}],"role":"user"})"},
      {message::Tool{"call_1", "ok: added marker"},
       R"({"content":"ok: added marker","role":"tool","tool_call_id":"call_1"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(compact_json(message_json(c.message)), c.expected);
}

TEST(ProviderJson, Base64OfEveryRemainder) {
  // Three bytes make four characters. One byte left over gives two characters and "==", two give
  // three and "=". The last case reaches "/", which the URL-safe alphabet would write as "_".
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64(bytes), text) << text;
}

TEST(ProviderJson, ToolDefinition) {
  // The parameters value is a JSON schema and is passed through whole.
  const wire::ToolSpec tool{"describe_project", "Describe the project.",
                            json{{"type", "object"}, {"properties", json::object()}}};
  EXPECT_EQ(compact_json(tool_definition_json(tool)),
            R"({"function":{"description":"Describe the project.","name":"describe_project",)"
            R"("parameters":{"properties":{},"type":"object"}},"type":"function"})");
}

TEST(ProviderJson, RequestBodyKeysSortedAndToolsOnlyWhenOffered) {
  const std::vector<ConversationMessage> messages = {message::System{"sys"},
                                                     message::User{"hi \xC3\xA9"}};
  const std::vector<wire::ToolSpec> tools = {
      {"remove_clip", "Remove a clip.", json{{"type", "object"}}}};
  // With no tools offered the key is missing altogether, not an empty array. These are ordinary
  // literals because a raw one would keep \xC3\xA9 as typed instead of making the two bytes of é,
  // which must go out unescaped.
  EXPECT_EQ(
      request_body("llama3", {messages, {}}),
      "{\"messages\":[{\"content\":\"sys\",\"role\":\"system\"},"
      "{\"content\":\"hi \xC3\xA9\",\"role\":\"user\"}],\"model\":\"llama3\",\"stream\":true}");
  EXPECT_EQ(request_body("llama3", {messages, tools}),
            "{\"messages\":[{\"content\":\"sys\",\"role\":\"system\"},"
            "{\"content\":\"hi \xC3\xA9\",\"role\":\"user\"}],\"model\":\"llama3\",\"stream\":true,"
            "\"tools\":[{\"function\":{\"description\":\"Remove a clip.\",\"name\":\"remove_clip\","
            "\"parameters\":{\"type\":\"object\"}},\"type\":\"function\"}]}");
}

TEST(ProviderJson, IllFormedTextDoesNotThrow) {
  // FF can occur nowhere in UTF-8, and nlohmann's dump throws on it by default. The body must
  // carry U+FFFD in its place.
  const std::vector<ConversationMessage> messages = {message::User{"bad \xFF byte"}};
  EXPECT_EQ(request_body("m", {messages, {}}),
            "{\"messages\":[{\"content\":\"bad \xEF\xBF\xBD byte\",\"role\":\"user\"}],"
            "\"model\":\"m\",\"stream\":true}");
}

}  // namespace
}  // namespace tarvane::ai::providers
