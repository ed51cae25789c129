// The client against a real HTTP server on loopback that answers the way
// chat-completion services do: streamed events in arbitrary pieces, error statuses,
// connections cut short, streams that stall.

#include "tarvane/ai/provider/openai_compat.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tarvane/support/log.hpp"
#include "provider/stream_events.hpp"
#include "tarvane/testing/loopback_server.hpp"

namespace tarvane::ai::providers {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* kLoopbackKey = "sk-loopback-7f3a9c";

using tarvane::testing::LoopbackServer;

using testing::data;
using testing::text_chunk;

struct Call {
  std::expected<ChatTurn, AiError> result;
  std::vector<std::string> pieces;
};

Call chat(OpenAiCompat& client, const std::atomic<bool>& cancel, const ChatRequest& request = {}) {
  Call call{ChatTurn{}, {}};
  call.result = client.stream_chat(
      request, cancel, [&](std::string_view piece) { call.pieces.emplace_back(piece); });
  return call;
}

Call chat(OpenAiCompat& client, const ChatRequest& request = {}) {
  const std::atomic<bool> cancel{false};
  return chat(client, cancel, request);
}

TEST(OpenAiCompat, SendsTheExactRequest) {
  LoopbackServer server;
  server.stream({data(text_chunk("Done.")), "data: [DONE]\n\n"});
  OpenAiCompat client(server.base_url() + "//", "qwen2.5:7b", std::string(kLoopbackKey));

  const std::vector<ConversationMessage> messages = {
      message::System{"You edit video."},
      message::User{"Put a marker at 1.5 s named Intro"},
      message::Assistant{
          "", {{"call_1", "add_marker", json::parse(R"({"name": "Intro", "at": 1.5})")}}},
      message::Tool{"call_1", "ok: added marker \"Intro\" at 1.50 s"},
  };
  const std::vector<wire::ToolSpec> tools = {
      {"describe_project", "Describe the project.",
       json{{"type", "object"}, {"properties", json::object()}}}};
  const Call call = chat(client, {messages, tools});
  ASSERT_TRUE(call.result.has_value()) << call.result.error().message();
  EXPECT_EQ(call.result->content, "Done.");

  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/v1/chat/completions");
  EXPECT_EQ(
      seen[0].body,
      R"({"messages":[{"content":"You edit video.","role":"system"},)"
      R"({"content":"Put a marker at 1.5 s named Intro","role":"user"},)"
      R"({"content":"","role":"assistant","tool_calls":[{"function":{"arguments":)"
      R"("{\"at\":1.5,\"name\":\"Intro\"}","name":"add_marker"},"id":"call_1","type":"function"}]},)"
      R"({"content":"ok: added marker \"Intro\" at 1.50 s","role":"tool","tool_call_id":"call_1"}],)"
      R"("model":"qwen2.5:7b","stream":true,)"
      R"("tools":[{"function":{"description":"Describe the project.","name":"describe_project",)"
      R"("parameters":{"properties":{},"type":"object"}},"type":"function"}]})");
  const auto header = [&](const char* name) {
    const auto it = seen[0].headers.find(name);
    return it == seen[0].headers.end() ? std::string("<absent>") : it->second;
  };
  EXPECT_EQ(header("Content-Type"), "application/json");
  EXPECT_EQ(header("Authorization"), std::string("Bearer ") + kLoopbackKey);
  EXPECT_EQ(header("Expect"), "<absent>");
}

TEST(OpenAiCompat, EndpointUrl) {
  EXPECT_EQ(OpenAiCompat("http://localhost:11434/v1///", "m", std::nullopt).display_url(),
            "http://localhost:11434/v1/chat/completions");
  // A base URL that already names the endpoint gets the suffix a second time.
  EXPECT_EQ(OpenAiCompat("https://h/v1/chat/completions/", "m", std::nullopt).display_url(),
            "https://h/v1/chat/completions/chat/completions");
  EXPECT_EQ(OpenAiCompat("https://ann:pw@h/v1", "m", std::nullopt).display_url(),
            "https://h/v1/chat/completions");
}

TEST(OpenAiCompat, AuthorizationOnlyWithAKey) {
  LoopbackServer server;
  server.stream({"data: [DONE]\n"});
  {
    OpenAiCompat client(server.base_url(), "m", std::nullopt);
    ASSERT_TRUE(chat(client).result.has_value());
  }
  {
    OpenAiCompat client(server.base_url(), "m", std::string());
    ASSERT_TRUE(chat(client).result.has_value());
  }
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].headers.contains("Authorization"));
  EXPECT_EQ(seen[0].headers.find("Content-Type")->second, "application/json");
  // An empty configured key still sends the header ("Bearer " and nothing after it).
  ASSERT_TRUE(seen[1].headers.contains("Authorization"));
  EXPECT_TRUE(seen[1].headers.find("Authorization")->second.starts_with("Bearer"));
  EXPECT_LE(seen[1].headers.find("Authorization")->second.size(), 7u);
}

TEST(OpenAiCompat, StreamsLikeARealServer) {
  // Text and two tool calls, the first split over many chunks, in an event stream cut
  // into odd pieces, with CRLF line ends, "data:" without a space, keep-alive comments
  // and a closing usage chunk without choices.
  std::string body =
      ": keep-alive\r\n\r\n"
      "data:{\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\"}}]}\r\n\r\n" +
      data(text_chunk("I'll add ")) + data(text_chunk("a marker.")) +
      "data: {\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":0,\"id\":\"c1\",\"type\":"
      "\"function\",\"function\":{\"name\":\"add_marker\",\"arguments\":\"\"}}]}}]}\r\n\r\n"
      "data: {\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":0,\"function\":{\"arguments\":"
      "\"{\\\"at\\\":\"}}]}}]}\r\n\r\n"
      ": keep-alive\r\n\r\n"
      "data: {\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":0,\"function\":{\"arguments\":"
      "\"2.0}\"}}]}}]}\r\n\r\n"
      "data: {\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":1,\"id\":\"c2\",\"function\":"
      "{\"name\":\"describe_project\",\"arguments\":\"{}\"}}]}}]}\r\n\r\n"
      "data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"tool_calls\"}]}\r\n\r\n"
      "data: {\"choices\":[],\"usage\":{\"prompt_tokens\":900,\"completion_tokens\":40}}\r\n\r\n"
      "data: [DONE]\r\n\r\n";
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < body.size(); i += 13) pieces.push_back(body.substr(i, 13));
  LoopbackServer server;
  server.stream(pieces);
  OpenAiCompat client(server.base_url(), "m", std::nullopt);

  const Call call = chat(client);
  ASSERT_TRUE(call.result.has_value()) << call.result.error().message();
  EXPECT_EQ(*call.result, (ChatTurn{"I'll add a marker.",
                                    {{"c1", "add_marker", json{{"at", 2.0}}},
                                     {"c2", "describe_project", json::object()}},
                                    FinishReason::ToolCalls}));
  EXPECT_EQ(call.pieces, (std::vector<std::string>{"I'll add ", "a marker."}));
}

// A server that closes the connection in the middle of an answer, the body
// ending cleanly, between lines or within one: what came is not the whole
// answer, and the call fails. An answer ends with its finish reason, "[DONE]"
// or both.
TEST(OpenAiCompat, AStreamClosedBeforeTheAnswerEndsIsCutOff) {
  const std::string text = data(text_chunk("Adding two markers."));
  // A call whose arguments come in two fragments, as models stream them.
  const auto fragment = [](const char* id, const char* name, const char* arguments) {
    json function = {{"arguments", arguments}};
    if (name != nullptr) function["name"] = name;
    json call = {{"index", 0}, {"function", function}};
    if (id != nullptr) call["id"] = id;
    return data(json{{"choices", {{{"delta", {{"tool_calls", {call}}}}}}}});
  };
  const std::string call_opens = fragment("c0", "add_marker", "{\"at\": ");
  const std::string call_closes = fragment(nullptr, nullptr, "1}");
  const std::string stop =
      data(json{{"choices", {{{"delta", json::object()}, {"finish_reason", "stop"}}}}});
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    bool whole;
  } cases[] = {
      {"cut after the text", {text}, false},
      {"cut inside a call's arguments", {text, call_opens}, false},
      {"cut after a call, before its finish reason", {text, call_opens, call_closes}, false},
      {"cut in the middle of a line",
       {text, "data: {\"choices\":[{\"delta\":{\"content\":\" At"},
       false},
      {"a finish reason without [DONE]", {text, stop}, true},
      {"[DONE] without a finish reason", {text, "data: [DONE]\n\n"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    server.stream(c.pieces);
    OpenAiCompat client(server.base_url(), "m", std::nullopt);
    const Call call = chat(client);
    EXPECT_EQ(call.pieces, std::vector<std::string>{"Adding two markers."});
    if (c.whole) {
      ASSERT_TRUE(call.result.has_value()) << call.result.error().message();
      EXPECT_EQ(call.result->content, "Adding two markers.");
      continue;
    }
    ASSERT_FALSE(call.result.has_value()) << "read as a whole answer";
    EXPECT_EQ(call.result.error().message(),
              "the AI provider's answer could not be read: it was cut off: the connection closed "
              "before the model finished it");
  }
}

TEST(OpenAiCompat, ErrorStatusesCarryTheBodyCappedAndRedacted) {
  const std::string multibyte = std::string(499, 'x') + "\xC3\xA9" + "tail";
  const struct {
    const char* name;
    int status;
    std::string body;
    const char* content_type;
    std::string shown;
  } cases[] = {
      {"401 with an error text", 401, R"({"error":"no key!"})", "application/json", "no key!"},
      {"key echoed back", 403, std::string("bad key ") + kLoopbackKey, "text/plain",
       "bad key [redacted]"},
      {"HTML page, its text capped", 502, "<html><body>" + std::string(600, '-') + "</body></html>",
       "text/html", std::string(500, '-') + "\xE2\x80\xA6"},
      {"a proxy's error page", 502,
       "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad "
       "Gateway</h1>"
       "</center>\r\n<hr><center>nginx/1.22.1</center>\r\n</body>\r\n</html>\r\n",
       "text/html", "Bad Gateway"},
      {"a page sent as plain text", 500,
       "<!DOCTYPE HTML><html><body><p>Message: scripted failure.</p></body></html>", "text/plain",
       "Message: scripted failure."},
      {"exactly 500 bytes", 500, std::string(500, 'e'), "text/plain", std::string(500, 'e')},
      {"501 bytes", 500, std::string(501, 'e'), "text/plain",
       std::string(500, 'e') + "\xE2\x80\xA6"},
      {"multi-byte character across byte 500", 500, multibyte, "text/plain",
       std::string(499, 'x') + "\xE2\x80\xA6"},
      {"not UTF-8", 500, "bad \xFF byte", "text/plain", "bad \xEF\xBF\xBD byte"},
      {"empty body", 404, "", "text/plain", ""},
      {"a megabyte of body", 413, std::string(1 << 20, 'm'), "text/plain",
       std::string(500, 'm') + "\xE2\x80\xA6"},
  };
  LoopbackServer server;
  std::size_t next = 0;
  server.answer([&](const httplib::Request&, httplib::Response& response) {
    response.status = cases[next].status;
    response.set_content(cases[next].body, cases[next].content_type);
  });
  OpenAiCompat client(server.base_url(), "m", std::string(kLoopbackKey));
  for (; next < std::size(cases); ++next) {
    SCOPED_TRACE(cases[next].name);
    const Call call = chat(client);
    ASSERT_FALSE(call.result.has_value());
    EXPECT_EQ(call.result.error(),
              AiError::http(cases[next].shown, static_cast<std::uint16_t>(cases[next].status)));
  }
  EXPECT_EQ(AiError::http(cases[0].shown, 401).message(),
            "the AI provider answered HTTP 401: no key!");
}

// A failing service is said in words: its own message where it sends an
// error object (with an error status or in the stream), what is wrong with
// an answer that does not read; its body, or the reader's fault, goes to the
// log.
TEST(OpenAiCompat, FailuresAreSaidInWordsWithTheDetailInTheLog) {
  const struct {
    const char* name;
    int status;
    std::string body;
    const char* content_type;
    std::string said;
    std::string logged;
  } cases[] = {
      {"an OpenAI-style error object", 500, R"({"error":{"message":"scripted failure"}})",
       "application/json", "the AI provider answered HTTP 500: scripted failure",
       R"(body="{"error":{"message":"scripted failure"}}")"},
      {"an error text, as Ollama sends", 404,
       R"({"error":"model \"llama9\" not found, try pulling it first"})", "application/json",
       R"(the AI provider answered HTTP 404: model "llama9" not found, try pulling it first)",
       R"(status=404 body="{"error":)"},
      {"a detail text, as FastAPI servers send", 422, R"({"detail":"Field required"})",
       "application/json", "the AI provider answered HTTP 422: Field required",
       R"(body="{"detail":"Field required"}")"},
      {"an empty body", 503, "", "text/plain", "the AI provider answered HTTP 503",
       R"(status=503 body="")"},
      // A page is said by its title (without the status it repeats) or its
      // first heading, the rest of it logged.
      {"a proxy's error page", 502,
       "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n<title>502 Proxy "
       "Error</title>\n</head><body>\n<h1>Proxy Error</h1>\n<p>The proxy server received an "
       "invalid\nresponse from an upstream server.<br />\nThe proxy server could not handle the "
       "request<p>Reason: <strong>Error reading from remote server</strong></p></p>\n<hr>\n"
       "<address>Apache/2.4.57 (Debian) Server at localhost Port 8080</address>\n</body></html>\n",
       "text/html", "the AI provider answered HTTP 502: Proxy Error",
       "<strong>Error reading from remote server</strong>"},
      {"a server's error page", 500,
       "<!DOCTYPE HTML>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Error "
       "response</title>\n</head>\n<body>\n<h1>Error response</h1>\n<p>Error code: 500</p>\n"
       "<p>Message: scripted failure.</p>\n</body>\n</html>\n",
       "text/html", "the AI provider answered HTTP 500: Error response",
       "<p>Message: scripted failure.</p>"},
      {"a page with a heading and no title", 503,
       "<html><body><h1>Service <em>Unavailable</em></h1><p>The server is temporarily unable to "
       "service your request due to maintenance downtime or capacity problems.</p></body></html>",
       "text/html", "the AI provider answered HTTP 503: Service Unavailable",
       "maintenance downtime"},
      {"a stream that is not JSON", 200, "data: {not json\n\n", "text/event-stream",
       R"(the AI provider's answer could not be read: part of it is not JSON ("{not json"))",
       "parse error at line 1, column 3: syntax error while parsing object key"},
      {"an error object in the stream", 200,
       data(text_chunk("Working")) +
           data(json{{"error", {{"message", "model crashed"}, {"type", "server_error"}}}}),
       "text/event-stream", "the AI provider reported an error: model crashed",
       R"("type":"server_error")"},
  };
  LoopbackServer server;
  std::size_t next = 0;
  server.answer([&](const httplib::Request&, httplib::Response& response) {
    response.status = cases[next].status;
    response.set_content(cases[next].body, cases[next].content_type);
  });
  OpenAiCompat client(server.base_url(), "m", std::nullopt);
  for (; next < std::size(cases); ++next) {
    SCOPED_TRACE(cases[next].name);
    const support::LogCapture log;
    const Call call = chat(client);
    ASSERT_FALSE(call.result.has_value());
    EXPECT_EQ(call.result.error().message(), cases[next].said);
    EXPECT_TRUE(log.contains(cases[next].logged, "tarvane_ai::provider"))
        << (log.records().empty() ? std::string("nothing logged") : log.records().back().message);
  }
}

// A redirect is not followed and is said in words, whether or not it has a
// body; before, one with an empty body ended the turn with no answer at all.
TEST(OpenAiCompat, ARedirectIsAnErrorThatSaysWhereItPoints) {
  const struct {
    const char* name;
    int status;
    const char* location;  // none when null
    std::string body;
    std::string shown;
  } cases[] = {
      {"301, empty body", 301, "https://api.example.com/v1/chat/completions", "",
       "a redirect to https://api.example.com/v1/chat/completions, which the assistant does not follow; set "
       "base_url to the address it names"},
      {"307 with a page", 307, "/v2/chat/completions", "<html>moved</html>", ""},
      {"302 without a location", 302, nullptr, "", "a redirect that names no address, which the assistant does not follow"},
  };
  LoopbackServer server;
  std::size_t next = 0;
  server.answer([&](const httplib::Request&, httplib::Response& response) {
    response.status = cases[next].status;
    if (cases[next].location != nullptr) response.set_header("Location", cases[next].location);
    if (!cases[next].body.empty()) response.set_content(cases[next].body, "text/html");
  });
  OpenAiCompat client(server.base_url(), "m", std::nullopt);
  for (; next < std::size(cases); ++next) {
    SCOPED_TRACE(cases[next].name);
    const Call call = chat(client);
    ASSERT_FALSE(call.result.has_value());
    const std::string shown = cases[next].shown.empty()
                                  ? "a redirect to http://127.0.0.1:" + std::to_string(server.port()) +
                                        "/v2/chat/completions, which the assistant does not follow; set "
                                        "base_url to the address it names"
                                  : cases[next].shown;
    EXPECT_EQ(call.result.error(), AiError::http(shown, static_cast<std::uint16_t>(cases[next].status)));
    EXPECT_TRUE(call.pieces.empty());
  }
}

TEST(OpenAiCompat, ErrorBodyCutShortIsUnreadable) {
  LoopbackServer server;
  server.answer([](const httplib::Request&, httplib::Response& response) {
    response.status = 503;
    response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
      sink.write("overloa", 7);
      return false;  // the connection drops inside the body
    });
  });
  OpenAiCompat client(server.base_url(), "m", std::nullopt);
  EXPECT_EQ(chat(client).result, std::unexpected(AiError::http("", 503)));
}

TEST(OpenAiCompat, ErrorObjectMidStreamEndsTheTurn) {
  LoopbackServer server;
  server.stream({data(text_chunk("Working")),
                 data(json{{"error", {{"message", "model crashed"}, {"type", "server_error"}}}}),
                 data(text_chunk(" never read")), "data: [DONE]\n\n"});
  OpenAiCompat client(server.base_url(), "m", std::nullopt);
  const Call call = chat(client);
  EXPECT_EQ(call.result, std::unexpected(AiError::reported("model crashed")));
  EXPECT_EQ(call.pieces, std::vector<std::string>{"Working"});
}

TEST(OpenAiCompat, StreamCutShortIsAReadFailure) {
  LoopbackServer server;
  server.answer([](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "text/event-stream", [](std::size_t, httplib::DataSink& sink) {
          const std::string first = data(text_chunk("half an ans"));
          sink.write(first.data(), first.size());
          return false;  // the connection drops without the closing chunk
        });
  });
  OpenAiCompat client(server.base_url(), "m", std::nullopt);
  const Call call = chat(client);
  ASSERT_FALSE(call.result.has_value());
  EXPECT_EQ(call.result.error().kind(), AiError::Kind::Unreachable);
  EXPECT_TRUE(call.result.error().detail().starts_with("stream read failed: "))
      << call.result.error().detail();
  EXPECT_EQ(call.pieces, std::vector<std::string>{"half an ans"});
}

TEST(OpenAiCompat, StalledStreamEndsWithAClearError) {
  LoopbackServer server;
  server.answer([&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/event-stream",
                                          [&](std::size_t, httplib::DataSink& sink) {
                                            const std::string first = data(text_chunk("thinking"));
                                            sink.write(first.data(), first.size());
                                            server.hold();
                                            sink.done();
                                            return true;
                                          });
  });
  OpenAiCompatOptions options;
  options.stall_timeout = 200ms;
  OpenAiCompat client(server.base_url(), "m", std::nullopt, options);
  const Call call = chat(client);
  EXPECT_EQ(call.result, std::unexpected(AiError::unreachable(
                             "stream read failed: no data received for 0.2 seconds")));
  EXPECT_EQ(call.pieces, std::vector<std::string>{"thinking"});
  EXPECT_FALSE(server.released());  // the server was still holding the stream open
}

TEST(OpenAiCompat, ServerThatNeverAnswersEndsWithAClearError) {
  LoopbackServer server;
  server.answer([&](const httplib::Request&, httplib::Response& response) {
    server.hold();
    response.set_content("", "text/plain");
  });
  OpenAiCompatOptions options;
  options.stall_timeout = 200ms;
  OpenAiCompat client(server.base_url(), "m", std::nullopt, options);
  EXPECT_EQ(chat(client).result,
            std::unexpected(AiError::unreachable(
                server.base_url() + "/chat/completions: no response within 0.2 seconds")));
}

// The stream's text comes only after longer than the stall limit, measured
// by the server; the comments before it come sixty times as often as the
// limit, so a loaded machine cannot stretch a gap between two past it.
TEST(OpenAiCompat, KeepAliveCommentsKeepASlowStreamGoing) {
  constexpr auto kStall = 3000ms;
  LoopbackServer server;
  server.answer([&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "text/event-stream", [&](std::size_t, httplib::DataSink& sink) {
          const auto start = std::chrono::steady_clock::now();
          while (std::chrono::steady_clock::now() - start < kStall + 500ms) {
            sink.write(": keep-alive\n\n", 14);
            std::this_thread::sleep_for(kStall / 60);
          }
          const std::string last = data(text_chunk("finally")) + "data: [DONE]\n\n";
          sink.write(last.data(), last.size());
          sink.done();
          return true;
        });
  });
  OpenAiCompatOptions options;
  options.stall_timeout = kStall;
  OpenAiCompat client(server.base_url(), "m", std::nullopt, options);
  const Call call = chat(client);
  ASSERT_TRUE(call.result.has_value()) << call.result.error().message();
  EXPECT_EQ(call.result->content, "finally");
}

TEST(OpenAiCompat, StopTakesEffectWhileAReadWaits) {
  LoopbackServer server;
  server.answer([&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "text/event-stream", [&](std::size_t, httplib::DataSink& sink) {
          const std::string first = data(text_chunk("Let me think"));
          sink.write(first.data(), first.size());
          server.hold();
          sink.done();
          return true;
        });
  });
  OpenAiCompat client(server.base_url(), "m", std::nullopt);  // default stall limit
  std::atomic<bool> cancel{false};
  std::thread stopper;
  Call call{ChatTurn{}, {}};
  call.result = client.stream_chat({}, cancel, [&](std::string_view piece) {
    call.pieces.emplace_back(piece);
    // The user presses Stop while the client waits for the next line.
    stopper = std::thread([&] {
      std::this_thread::sleep_for(100ms);
      cancel = true;
    });
  });
  stopper.join();
  EXPECT_EQ(call.result, std::unexpected(AiError::cancelled()));
  EXPECT_EQ(call.pieces, std::vector<std::string>{"Let me think"});
  EXPECT_FALSE(server.released());
}

TEST(OpenAiCompat, CancelledBeforeTheAnswer) {
  LoopbackServer server;
  server.stream({data(text_chunk("not shown")), "data: [DONE]\n\n"});
  OpenAiCompat client(server.base_url(), "m", std::nullopt);
  const std::atomic<bool> cancel{true};
  const Call call = chat(client, cancel);
  EXPECT_EQ(call.result, std::unexpected(AiError::cancelled()));
  EXPECT_TRUE(call.pieces.empty());
}

TEST(OpenAiCompat, TransportFailuresNameTheUrl) {
  int closed_port = 0;
  {
    LoopbackServer gone;
    closed_port = gone.port();
  }
  LoopbackServer plain;  // speaks plain HTTP, so a TLS handshake with it fails
  const struct {
    const char* name;
    std::string base_url;
    std::string url_shown;
  } cases[] = {
      {"refused connection", "http://127.0.0.1:" + std::to_string(closed_port) + "/v1/",
       "http://127.0.0.1:" + std::to_string(closed_port) + "/v1/chat/completions: "},
      {"user and password never shown",
       "http://ann:hunter2@127.0.0.1:" + std::to_string(closed_port) + "/v1",
       "http://127.0.0.1:" + std::to_string(closed_port) + "/v1/chat/completions: "},
      {"TLS failure", "https://127.0.0.1:" + std::to_string(plain.port()) + "/v1",
       "https://127.0.0.1:" + std::to_string(plain.port()) + "/v1/chat/completions: "},
      {"malformed URL", "localhost:8080/v1", "localhost:8080/v1/chat/completions: "},
      {"unsupported scheme", "ftp://127.0.0.1/v1", "ftp://127.0.0.1/v1/chat/completions: "},
  };
  support::LogCapture log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAiCompat client(c.base_url, "m", std::string(kLoopbackKey));
    const Call call = chat(client);
    ASSERT_FALSE(call.result.has_value());
    EXPECT_EQ(call.result.error().kind(), AiError::Kind::Unreachable);
    const std::string text = call.result.error().message();
    EXPECT_TRUE(text.starts_with("could not reach the AI provider: " + c.url_shown)) << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(text.find(kLoopbackKey), std::string::npos) << text;
  }
  for (const auto& record : log.records()) {
    EXPECT_EQ(record.message.find(kLoopbackKey), std::string::npos) << record.message;
    EXPECT_EQ(record.message.find("hunter2"), std::string::npos) << record.message;
  }
}

TEST(OpenAiCompat, KeyIsOnlySentOverHttpsOrToLoopback) {
  LoopbackServer server;
  server.stream({"data: [DONE]\n"});
  // Plain http to another host: refused before anything is sent, also to a
  // name that only looks like a loopback address.
  const std::string port = std::to_string(server.port());
  for (const std::string& url :
       {std::string("http://192.0.2.10/v1"), std::string("http://ann:pw@api.example.com/v1"),
        std::string("HTTP://127.0.0.1.example.com/v1"), std::string("http://model.localhost/v1"),
        "http://127.0.0.0.1:" + port + "/v1"}) {
    OpenAiCompat client(url, "m", std::string(kLoopbackKey));
    const Call call = chat(client);
    ASSERT_FALSE(call.result.has_value()) << url;
    EXPECT_EQ(call.result.error().kind(), AiError::Kind::NotConfigured) << url;
    const std::string text = call.result.error().message();
    EXPECT_TRUE(
        text.starts_with("AI is not configured: the API key is only sent over https or "
                         "to this computer"))
        << text;
    EXPECT_EQ(text.find(":pw@"), std::string::npos) << text;
  }
  // With a key, a loopback address and localhost (held to its loopback
  // addresses) are fine.
  for (const std::string& url : {server.base_url(), "http://localhost:" + port + "/v1"}) {
    OpenAiCompat client(url, "m", std::string(kLoopbackKey));
    EXPECT_TRUE(chat(client).result.has_value()) << url;
  }
  // A key that would smuggle a header line is refused.
  OpenAiCompat client(server.base_url(), "m", std::string("sk-1\r\nX-Evil: 1"));
  EXPECT_EQ(chat(client).result,
            std::unexpected(AiError::not_configured(
                "the API key contains a line break or another control character")));
  EXPECT_EQ(server.seen().size(), 2u);
}

}  // namespace
}  // namespace tarvane::ai::providers
