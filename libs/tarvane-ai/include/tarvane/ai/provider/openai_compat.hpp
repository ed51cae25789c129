#pragma once
// The client of any service that speaks the OpenAI-compatible chat-completions
// interface with streamed answers (a local model server or a remote endpoint).
//
// One request per stream_chat: POST {base_url}/chat/completions with the JSON body of
// provider_json.hpp, "Content-Type: application/json" and, when a key is configured,
// "Authorization: Bearer {key}". The answer is read as server-sent events as it
// arrives; every text piece goes to the caller's callback at once.
//
// Safety rules, beyond the plain protocol:
// - The key is sent only over https or to this computer: an address literal in
//   127.0.0.0/8 or [::1], or "localhost", whose connection is held to the loopback
//   addresses the system resolves it to. Otherwise (any other name, "127.0.0.0.1"
//   among them) the call is refused before anything is sent. Redirects are not
//   followed, and only http and https are spoken.
// - The key and the user:password part of base_url never appear in an error text;
//   outside text shown in an error (error bodies, bad chunks) is capped at 500 bytes.
// - The call never hangs: connecting is bounded, a stream that sends no byte for
//   `stall_timeout` ends the call, and the cancel flag is honoured within
//   `cancel_poll` even while a read waits.
// - The answer is outside input: lines, tool-call indexes, argument texts and the
//   whole answer have size limits, so no answer makes the program allocate without
//   bound.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "tarvane/ai/provider/chat_provider.hpp"

namespace tarvane::ai::providers {

// Bounds on what one streamed answer may make the client hold.
struct StreamLimits {
  std::size_t max_line_bytes = 1 << 20;      // one line of the event stream
  std::size_t max_tool_calls = 256;          // tool-call indexes 0 .. max_tool_calls - 1
  std::size_t max_argument_bytes = 1 << 20;  // one call's id, name or argument text
  std::size_t max_answer_bytes = 16 << 20;   // text, ids, names and arguments together
  std::size_t max_json_depth = 64;           // nesting of a chunk or of tool-call arguments
};

struct OpenAiCompatOptions {
  std::chrono::milliseconds connect_timeout{10'000};
  // No byte (header, data or keep-alive comment) for this long ends the call. Local
  // model servers can think for minutes before their first token, hence the margin.
  std::chrono::milliseconds stall_timeout{300'000};
  // How often the cancel flag and the stall limit are looked at while nothing arrives
  // (kept between 1 ms and 1 s).
  std::chrono::milliseconds cancel_poll{50};
  // Error bodies are read up to this many bytes; only the first 500 are shown.
  std::size_t max_error_body_bytes = 8192;
  StreamLimits limits;
};

class OpenAiCompat final : public ChatProvider {
 public:
  // Copies `base_url` without its trailing "/" characters. Never fails: a URL that
  // cannot be used is reported by stream_chat.
  OpenAiCompat(std::string base_url, std::string model, std::optional<std::string> api_key,
               OpenAiCompatOptions options = {});
  ~OpenAiCompat() override;
  OpenAiCompat(OpenAiCompat&&) noexcept;
  OpenAiCompat& operator=(OpenAiCompat&&) noexcept;

  // Failures:
  // - NotConfigured: a key would go over plain http to another host, or the key holds a
  //   control character; nothing is sent.
  // - Unreachable "{url}: {why}": no status arrived (bad URL, refused connection, TLS
  //   failure, connect timeout, "no response within {n} seconds").
  // - Unreachable "stream read failed: {why}": the body broke off, or "no data
  //   received for {n} seconds".
  // - Http: status 400 or above, with the message of the body's error object, a
  //   page's title or first heading, or else the body, redacted and capped at 500
  //   bytes; nothing when the body broke off. The body itself is logged.
  // - Reported: an error object the service sent in place of an answer.
  // - BadResponse: an answer that does not read (a line that is not JSON, text that is
  //   not UTF-8, a web page, a stream cut off), or a size limit exceeded, said in
  //   words; the reader's fault is logged. Tool-call arguments that are not JSON fail
  //   nothing: the call comes back with ToolCall::unreadable set.
  // - Cancelled: the flag was seen; whatever had arrived is dropped.
  [[nodiscard]] std::expected<ChatTurn, AiError> stream_chat(const ChatRequest& request,
                                                             const std::atomic<bool>& cancel,
                                                             const TextCallback& on_text) override;

  [[nodiscard]] const std::string& base_url() const noexcept { return base_url_; }
  [[nodiscard]] const std::string& model() const noexcept { return model_; }
  // The endpoint as shown in texts: base_url + "/chat/completions" without user:password.
  [[nodiscard]] std::string display_url() const;

 private:
  struct Http;  // the libcurl handles, kept between calls for connection reuse

  std::string base_url_;
  std::string model_;
  std::optional<std::string> api_key_;
  OpenAiCompatOptions options_;
  std::unique_ptr<Http> http_;
};

}  // namespace tarvane::ai::providers
