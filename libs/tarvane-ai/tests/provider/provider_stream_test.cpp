/*
 * Feeds made-up event-stream bodies to AnswerStream and compares the finished turn or the error,
 * together with the text pieces handed to the callback on the way. Small builders make the JSON
 * chunks, read_answer drives one stream with feed until it is done or fails, and calls finish only
 * if no feed failed. The table tests go through read_every_way, which repeats a body in smaller
 * pieces and demands the same outcome, so they also test how lines are put together again. The
 * cancel test calls read_answer directly.
 */
#include "provider/provider_stream.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "provider/stream_events.hpp"

namespace tarvane::ai::providers {
namespace {

using nlohmann::json;

using testing::data;
using testing::text_chunk;

// The delta is present but empty, so this chunk ends a turn without adding text. In these nested
// braces nlohmann reads a list of string-led pairs as an object and other lists as arrays, so one
// pair of braces more or less changes the shape.
json finish_chunk(const std::string& reason) {
  return {{"choices", {{{"index", 0}, {"delta", json::object()}, {"finish_reason", reason}}}}};
}

// One tool-call fragment; absent parts are left out of the JSON.
json call_chunk(const json& index, const char* id, const char* name, const char* arguments) {
  json function = json::object();
  if (name != nullptr) function["name"] = name;
  if (arguments != nullptr) function["arguments"] = arguments;
  json fragment = {{"type", "function"}, {"function", function}};
  // The index is a json value so that cases can pass what an int could not: null to leave it out,
  // 1.0, or 4000000000.
  if (!index.is_null()) fragment["index"] = index;
  if (id != nullptr) fragment["id"] = id;
  return {{"choices", {{{"index", 0}, {"delta", {{"tool_calls", {fragment}}}}}}}};
}

// The pieces are kept beside the result because text already delivered is not part of an error.
struct Outcome {
  std::expected<ChatTurn, AiError> result;
  std::vector<std::string> pieces;
};

// Registered with the redactor for each read and placed in some failing bodies, whose error text
// must show [redacted] instead.
constexpr const char* kKey = "sk-test-0123456789";

// Reads `body` handed over in pieces of `piece_size` bytes.
Outcome read_answer(std::string_view body, std::size_t piece_size, const StreamLimits& limits = {},
                    bool cancelled = false) {
  Redactor redactor;
  redactor.add_secret(kKey);
  // Set before the first feed and never changed, so a cancelled read needs no second thread and
  // gives the same outcome each time.
  std::atomic<bool> cancel{cancelled};
  Outcome outcome{ChatTurn{}, {}};
  // Copies the piece, since a string_view does not own its bytes and the outcome outlives the
  // stream.
  const TextCallback on_text = [&](std::string_view piece) { outcome.pieces.emplace_back(piece); };
  AnswerStream stream(limits, redactor, on_text, cancel);
  // Stops feeding once the stream is done. Bytes after the end marker can still arrive in the same
  // piece, so the stream itself has to ignore those. An empty body skips the loop and goes
  // straight to finish.
  for (std::size_t i = 0; i < body.size() && !stream.done(); i += piece_size) {
    // A failed feed is final: finish is not called after it, and the pieces gathered so far stay
    // in the outcome.
    if (auto fed = stream.feed(body.substr(i, piece_size)); !fed) {
      outcome.result = std::unexpected(fed.error());
      return outcome;
    }
  }
  outcome.result = stream.finish();
  return outcome;
}

// The same answer must come out however the bytes are split.
Outcome read_every_way(const std::string& body, const StreamLimits& limits = {}) {
  // A step longer than the body hands it over in a single feed, as substr stops at the end.
  Outcome whole = read_answer(body, body.size() + 1, limits);
  // Single bytes cut through CRLF pairs, multi-byte characters and the "data:" prefix. With seven,
  // a piece can hold the end of one line and the start of the next. Since errors are compared too,
  // a limit has to give the same message however the input was cut.
  for (const std::size_t size : {std::size_t{1}, std::size_t{7}}) {
    const Outcome split = read_answer(body, size, limits);
    EXPECT_EQ(split.result, whole.result) << "pieces of " << size;
    EXPECT_EQ(split.pieces, whole.pieces) << "pieces of " << size;
  }
  return whole;
}

// The pieces follow the text deltas, not the feeds, and joined together they give the text of the
// turn.
struct TurnCase {
  const char* name;
  std::string body;
  ChatTurn turn;
  std::vector<std::string> pieces;
};

// Only a line that starts with exactly "data:" carries a payload: one with a leading space or in
// capitals is skipped like a comment, while the space after the colon is optional. If no data line
// comes, the whole body is tried as one plain JSON document, with "message" in place of "delta".
TEST(AnswerStream, AssemblesTurns) {
  const json role_only = {{"choices", {{{"index", 0}, {"delta", {{"role", "assistant"}}}}}}};
  // The choices array is empty here, so nothing may take a first element for granted. Coming after
  // the finish reason, this chunk must not undo Stop.
  const json usage_only = {{"choices", json::array()}, {"usage", {{"total_tokens", 42}}}};
  // Fragments with the same index are joined as text and parsed once complete. Indexes 0 and 2
  // alone give three calls, the middle one empty. A missing index, -1 or 1.0 names no slot: the
  // fragment then continues the latest call, unless it brings a different id, which starts a new
  // one. So "na" and "me" under a repeated id make "name", while call_a and call_b stay apart.
  // Blank arguments become an empty object. Without a finish reason, calls give ToolCalls and
  // plain text gives Other; a stated "stop" is kept even beside calls.
  const TurnCase cases[] = {
      {"text deltas, role-only first chunk, usage chunk last",
       data(role_only) + data(text_chunk("Hel")) + data(text_chunk("lo")) +
           data(finish_chunk("stop")) + data(usage_only) + "data: [DONE]\n\n",
       {"Hello", {}, FinishReason::Stop},
       {"Hel", "lo"}},
      {"tool call split across many chunks, then a whole second call",
       data(call_chunk(0, "call_a", "add_marker", nullptr)) +
           data(call_chunk(0, nullptr, nullptr, "{\"at\": ")) +
           data(call_chunk(0, nullptr, nullptr, "1.5, \"name\"")) +
           data(call_chunk(0, nullptr, nullptr, ": \"Intro\"}")) +
           data(call_chunk(1, "call_b", "remove_clip", "{\"clip\": 7}")) +
           data(finish_chunk("tool_calls")) + "data: [DONE]\n\n",
       {"",
        {{"call_a", "add_marker", json{{"at", 1.5}, {"name", "Intro"}}},
         {"call_b", "remove_clip", json{{"clip", 7}}}},
        FinishReason::ToolCalls},
       {}},
      {"whole call in one chunk without a finish reason",
       data(call_chunk(0, "c", "describe_project", "")) + "data: [DONE]\n\n",
       {"", {{"c", "describe_project", json::object()}}, FinishReason::ToolCalls},
       {}},
      {"fragments at 0 and 2 only",
       data(call_chunk(0, "a", "x", "{}")) + data(call_chunk(2, "c", "z", "[1]")) +
           "data: [DONE]\n",
       {"",
        {{"a", "x", json::object()}, {"", "", json::object()}, {"c", "z", json{1}}},
        FinishReason::ToolCalls},
       {}},
      {"fragments without index merge, repeated ids concatenate",
       data(call_chunk(nullptr, "id", "na", "{\"a\"")) + data(call_chunk(-1, "id", "me", ":1}")) +
           data(call_chunk(1.0, nullptr, nullptr, nullptr)) + "data: [DONE]\n",
       {"", {{"idid", "name", json{{"a", 1}}}}, FinishReason::ToolCalls},
       {}},
      {"calls without index, each whole with its own id, two in one chunk",
       data(json{{"choices",
                  {{{"delta",
                     {{"tool_calls",
                       {{{"id", "call_a"},
                         {"function", {{"name", "add_marker"}, {"arguments", "{\"at\": 1}"}}}},
                        {{"id", "call_b"},
                         {"function", {{"name", "remove_clip"}, {"arguments", "{}"}}}}}}}}}}}}) +
           "data: [DONE]\n",
       {"",
        {{"call_a", "add_marker", json{{"at", 1}}}, {"call_b", "remove_clip", json::object()}},
        FinishReason::ToolCalls},
       {}},
      {"calls without index in chunks of their own, the second in pieces after its id",
       data(call_chunk(nullptr, "call_a", "add_marker", "{\"at\": 1}")) +
           data(call_chunk(nullptr, "call_b", "remove_clip", "{\"clip\"")) +
           data(call_chunk(nullptr, nullptr, nullptr, ": 7}")) + "data: [DONE]\n",
       {"",
        {{"call_a", "add_marker", json{{"at", 1}}}, {"call_b", "remove_clip", json{{"clip", 7}}}},
        FinishReason::ToolCalls},
       {}},
      {"arguments sent as an object rather than as its text",
       data(json{
           {"choices",
            {{{"delta",
               {{"tool_calls",
                 {{{"index", 0},
                   {"id", "0"},
                   {"function", {{"name", "add_marker"}, {"arguments", {{"at", 1.5}}}}}}}}}}}}}}) +
           "data: [DONE]\n",
       {"", {{"0", "add_marker", json{{"at", 1.5}}}}, FinishReason::ToolCalls},
       {}},
      {"stop with tool calls stays stop; text and a call together",
       data(text_chunk("Sure.")) + data(call_chunk(0, "a", "x", "  ")) + data(finish_chunk("stop")),
       {"Sure.", {{"a", "x", json::object()}}, FinishReason::Stop},
       {"Sure."}},
      {"unknown finish reason",
       data(text_chunk("t")) + data(finish_chunk("content_filter")),
       {"t", {}, FinishReason::Other},
       {"t"}},
      {"length",
       data(text_chunk("t")) + data(finish_chunk("length")),
       {"t", {}, FinishReason::Length},
       {"t"}},
      {"no space after data:, CRLF, comments and other fields ignored",
       ": keep-alive\r\nevent: message\r\nid: 7\r\nretry: 1000\r\n"
       "data:{\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\r\n\r\n"
       " data: {\"choices\":[{\"delta\":{\"content\":\"ignored\"}}]}\r\n"
       "DATA: {\"choices\":[{\"delta\":{\"content\":\"ignored\"}}]}\r\n"
       "data: {\"choices\":[{\"delta\":{\"content\":\"b\"}}]}\r\n\r\n"
       "data:  [DONE]  \r\n",
       {"ab", {}, FinishReason::Other},
       {"a", "b"}},
      {"nothing after [DONE] is read",
       data(text_chunk("end")) + "data: [DONE]\n" + "data: not json at all\n" + "\xFF\xFE\n",
       {"end", {}, FinishReason::Other},
       {"end"}},
      {"body ends with a finish reason, without [DONE] or a final line feed",
       data(text_chunk("cut ")) + "data: " +
           json{{"choices", {{{"delta", {{"content", "here"}}}, {"finish_reason", "stop"}}}}}
               .dump(),
       {"cut here", {}, FinishReason::Stop},
       {"cut ", "here"}},
      {"a service that ignores streaming: one plain JSON document",
       "{\"choices\":[{\"message\":{\"content\":\"hi\"}}]}\n",
       {"hi", {}, FinishReason::Other},
       {"hi"}},
      {"a service that ignores streaming, its document laid out on lines, with calls",
       json{{"object", "chat.completion"},
            {"choices",
             {{{"index", 0},
               {"message",
                {{"role", "assistant"},
                 {"content", nullptr},
                 {"tool_calls",
                  {{{"id", "call_a"},
                    {"function", {{"name", "add_marker"}, {"arguments", "{\"at\": 1}"}}}},
                   {{"id", "call_b"},
                    {"function", {{"name", "remove_clip"}, {"arguments", "{}"}}}}}}}},
               {"finish_reason", "tool_calls"}}}}}
           .dump(2),
       {"",
        {{"call_a", "add_marker", json{{"at", 1}}}, {"call_b", "remove_clip", json::object()}},
        FinishReason::ToolCalls},
       {}},
      {"a stream that carried only comments and fields",
       ": ping\n\nevent: message\nid: 7\nretry: 1000\n\n",
       {"", {}, FinishReason::Other},
       {}},
      {"odd shapes are ignored: empty content, null delta, non-array tool_calls, first choice only",
       "data: {\"choices\":[{\"delta\":{\"content\":\"\"}}]}\n"
       "data: {\"choices\":[{\"delta\":null,\"finish_reason\":null}]}\n"
       "data: {\"choices\":[{\"delta\":{\"tool_calls\":{\"index\":0}}}]}\n"
       "data: {\"choices\":[{\"delta\":{\"content\":\"1\"}},{\"delta\":{\"content\":\"2\"}}]}\n"
       "data: 5\n"
       "data: {\"error\":null,\"choices\":[{\"delta\":{\"content\":\"!\"}}]}\n"
       "data: [DONE]\n",
       {"1!", {}, FinishReason::Other},
       {"1", "!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = read_every_way(c.body);
    // Has to stop here on an error, because the next line dereferences the result.
    ASSERT_TRUE(outcome.result.has_value()) << outcome.result.error().message();
    EXPECT_EQ(*outcome.result, c.turn);
    EXPECT_EQ(outcome.pieces, c.pieces);
  }
}

// A message is checked at both ends, which leaves its middle open where a long quote is shortened.
struct ErrorCase {
  const char* name;
  std::string body;
  AiError::Kind kind;
  std::string starts_with;
  std::string ends_with;
  std::vector<std::string> pieces;  // delivered before the failure
};

// BadResponse means the answer could not be understood, Reported that the service itself sent an
// error. Its text is the message field, the bare string, or, lacking both, the error object
// written out, as in {"code":500}. An empty data line is a failure although an empty line is not.
// A web page is quoted by its visible words, without tags or script.
TEST(AnswerStream, FailuresEndTheCall) {
  // At 601 bytes this is longer than an error will quote, so the expected message ends in an x, an
  // ellipsis and the closing quote.
  const std::string long_payload = "{" + std::string(600, 'x');
  constexpr const char* kUnread = "the AI provider's answer could not be read: ";
  // In the last case C3 opens a two-byte character, but 28 is no continuation byte, which must lie
  // from 80 to BF. The text sent before it has been delivered by then.
  const ErrorCase cases[] = {
      {"empty payload",
       data(text_chunk("a")) + "data:\n",
       AiError::Kind::BadResponse,
       std::string(kUnread) + "part of it is an empty data line",
       "line",
       {"a"}},
      {"lower-case done marker",
       "data: [done]\n",
       AiError::Kind::BadResponse,
       std::string(kUnread) + "part of it is not JSON (\"[done]\")",
       ")",
       {}},
      {"a line that is not JSON is quoted, capped",
       "data: " + long_payload + "\n",
       AiError::Kind::BadResponse,
       std::string(kUnread) + "part of it is not JSON (\"{xxx",
       "x\xE2\x80\xA6\")",
       {}},
      {"error object mid-stream, redacted",
       data(text_chunk("Partial")) +
           data(json{{"error", {{"message", std::string("Invalid key ") + kKey}, {"code", 401}}}}),
       AiError::Kind::Reported,
       "the AI provider reported an error: Invalid key [redacted]",
       "[redacted]",
       {"Partial"}},
      {"a service that ignores streaming reports an error in a plain document",
       "{\"error\": {\"message\": \"model is loading\"}}",
       AiError::Kind::Reported,
       "the AI provider reported an error: model is loading",
       "loading",
       {}},
      {"error given as a bare string",
       data(json{{"error", "overloaded"}}),
       AiError::Kind::Reported,
       "the AI provider reported an error: overloaded",
       "overloaded",
       {}},
      {"error object without a message",
       data(json{{"error", {{"code", 500}}}}),
       AiError::Kind::Reported,
       "the AI provider reported an error: {\"code\":500}",
       "}",
       {}},
      {"a web page, as a service's web site gives at its address",
       "<!DOCTYPE html>\n<html><head><title>Open Web Interface</title></head>\n<body><div "
       "id=app>Loading...</div>"
       "<script>var x = 1;</script></body></html>\n",
       AiError::Kind::BadResponse,
       std::string(kUnread) +
           "it is a web page (\"Open Web Interface Loading...\"), not a chat answer; base_url "
           "should be the address of the service's API, which usually ends in /v1",
       "/v1",
       {}},
      {"a document of another endpoint",
       "{\"object\": \"list\", \"data\": [{\"id\": \"m\", \"object\": \"model\"}]}\n",
       AiError::Kind::BadResponse,
       std::string(kUnread) + "it is no chat answer (\"{\"object\": \"list\"",
       "}]}\")",
       {}},
      {"plain text that is no answer, redacted",
       std::string("Hello from the proxy, key ") + kKey + "\n",
       AiError::Kind::BadResponse,
       std::string(kUnread) + "it is no chat answer (\"Hello from the proxy, key [redacted]\")",
       "[redacted]\")",
       {}},
      {"line that is not UTF-8",
       data(text_chunk("ok")) + "data: {\"x\":\"\xC3\x28\"}\n",
       AiError::Kind::BadResponse,
       std::string(kUnread) + "it is not UTF-8 text",
       "UTF-8 text",
       {"ok"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = read_every_way(c.body);
    ASSERT_FALSE(outcome.result.has_value());
    EXPECT_EQ(outcome.result.error().kind(), c.kind);
    const std::string text = outcome.result.error().message();
    EXPECT_TRUE(text.starts_with(c.starts_with)) << text;
    EXPECT_TRUE(text.ends_with(c.ends_with)) << text;
    // Holds for each case and split size, even when the key arrives one byte at a time, so
    // redaction has to work on the assembled text.
    EXPECT_EQ(text.find(kKey), std::string::npos) << text;
    // Text delivered before the failure is not taken back: "Partial" stays although the call ends
    // in an error.
    EXPECT_EQ(outcome.pieces, c.pieces);
  }
}

// Small limits let short bodies cross them one at a time.
TEST(AnswerStream, OutsideInputCannotGrowWithoutBound) {
  StreamLimits limits;
  // The body of 1000 letters has no line feed, so the limit must act on an unfinished line rather
  // than wait for its end.
  limits.max_line_bytes = 256;
  // Eight calls means indexes 0 to 7, so 8 is the first one refused. Gaps below an index are
  // filled with empty calls, so without this check an index of 4000000000 would ask for that many
  // entries.
  limits.max_tool_calls = 8;
  // Counted over the joined fragments of a call: in the case below neither fragment is over 64
  // bytes, but the two together are.
  limits.max_argument_bytes = 64;
  // Covers the text of an answer, where 120 bytes fit and 240 do not, and also a body without data
  // lines. That body has lines of 30, 30 and 200 letters, so it stays under the line limit and
  // passes 200 only in total.
  limits.max_answer_bytes = 200;
  // The case nests 20 arrays, well formed but four levels too deep.
  limits.max_json_depth = 16;
  const struct {
    const char* name;
    std::string body;
    const char* message;
  } cases[] = {
      {"line without end", "data: " + std::string(1000, 'a'),
       "a line of it is longer than 256 bytes"},
      {"long line with an end", "data: " + std::string(300, 'a') + "\n",
       "a line of it is longer than 256 bytes"},
      {"absurd tool-call index", data(call_chunk(4000000000u, "a", "x", "{}")),
       "it makes more tool calls than the 8 one answer may make (one is numbered 4000000000)"},
      {"index just past the limit", data(call_chunk(8, "a", "x", "{}")),
       "it makes more tool calls than the 8 one answer may make (one is numbered 8)"},
      {"arguments too long",
       data(call_chunk(0, "a", "x", "[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1")) +
           data(call_chunk(0, nullptr, nullptr, ",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]")),
       "tool call 0's arguments is longer than 64 bytes"},
      {"answer too long",
       data(text_chunk(std::string(120, 'a'))) + data(text_chunk(std::string(120, 'b'))),
       "it is longer than 200 bytes"},
      {"chunk nested too deep", "data: " + std::string(20, '[') + std::string(20, ']') + "\n",
       "part of it is nested deeper than 16 levels"},
      {"a long body without a data line",
       std::string(30, 'w') + "\n" + std::string(30, 'w') + "\n" + std::string(200, 'w') + "\n",
       "it is no chat answer: it is longer than 200 bytes and holds no data line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = read_every_way(c.body, limits);
    ASSERT_FALSE(outcome.result.has_value());
    EXPECT_EQ(outcome.result.error().kind(), AiError::Kind::BadResponse);
    // Compares detail(), which lacks the general opening that message() puts before it.
    EXPECT_TRUE(outcome.result.error().detail().starts_with(c.message))
        << outcome.result.error().detail();
  }
}

// Arguments that are not JSON end nothing: the call comes back marked, with an empty
// object for arguments, so that the model can be told and try again; the calls beside
// it read as usual.
TEST(AnswerStream, ArgumentsThatAreNotJsonMarkTheirCall) {
  StreamLimits limits;
  // The same limit holds for the arguments of a call, which are parsed apart from the chunk that
  // carries them. There they sit inside a string, so their 17 brackets add no depth to the chunk
  // itself.
  limits.max_json_depth = 16;
  // The cut-off text is 8 bytes long, so the parser reports column 9, just past its end. Only the
  // start of the fault is compared, as the rest is the JSON library's own wording.
  const struct {
    const char* name;
    std::string arguments;
    const char* fault;
  } cases[] = {
      {"cut off", "{\"at\": 1", "parse error at line 1, column 9: "},
      {"nested too deep", std::string(17, '[') + std::string(17, ']'),
       "nested deeper than 16 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sound call comes after the broken one, to show that reading goes on past the fault.
    const Outcome outcome = read_every_way(data(call_chunk(0, "a", "add_marker", c.arguments.c_str())) +
                                               data(call_chunk(1, "b", "remove_clip", "{\"clip\": 7}")) +
                                               "data: [DONE]\n",
                                           limits);
    ASSERT_TRUE(outcome.result.has_value()) << outcome.result.error().message();
    const auto& calls = outcome.result->tool_calls;
    // Checked before indexing: the broken call must keep its place in the list, not be dropped.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "add_marker");
    // An empty object, not null, so code that looks up arguments still finds an object; the fault
    // is kept in unreadable.
    EXPECT_EQ(calls[0].arguments, json::object());
    EXPECT_TRUE(calls[0].unreadable.starts_with(c.fault)) << calls[0].unreadable;
    // The empty last field is unreadable, so this comparison also shows that the fault did not
    // spread to the second call.
    EXPECT_EQ(calls[1], (ToolCall{"b", "remove_clip", json{{"clip", 7}}, ""}));
  }
}

TEST(AnswerStream, CancelFlagIsSeenAfterTheNextLine) {
  const std::string body = data(text_chunk("never shown")) + "data: [DONE]\n";
  // The whole body goes in with one feed, so text and end marker are both at hand when the flag is
  // looked at. The result must still be cancelled, and the text must not reach the callback.
  const Outcome outcome = read_answer(body, body.size(), {}, /*cancelled=*/true);
  EXPECT_EQ(outcome.result, std::unexpected(AiError::cancelled()));
  EXPECT_TRUE(outcome.pieces.empty());
  // An empty body has no line to look at the flag after: the turn finishes normally.
  EXPECT_EQ(read_answer("", 1, {}, true).result, ChatTurn{});
}

}  // namespace
}  // namespace tarvane::ai::providers
