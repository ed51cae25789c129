#pragma once
// Reads the streamed answer of a chat-completion request: server-sent-event lines in,
// text pieces to the callback as they come, one ChatTurn at the end.
//
// Bytes arrive in arbitrary pieces (feed); a line ends after "\n" or at the end of the
// body (finish). Each line must be UTF-8; one trailing "\r" is dropped. Only lines that
// start with exactly "data:" count; the payload "[DONE]" ends the answer; every other
// payload is a JSON chunk whose first choice carries a text piece, tool-call fragments
// (assembled by index, or by id where a service leaves the index out) and perhaps a
// finish reason. A chunk with an "error" member ends the call with that error: a
// failure must not read as a partial success; so does a stream that ends with
// neither "[DONE]" nor a finish reason, which was cut off. A body without any data
// line that is one plain chat-completion document is read as that answer.

#include <atomic>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "provider/provider_text.hpp"
#include "tarvane/ai/ai_error.hpp"
#include "tarvane/ai/chat_types.hpp"
#include "tarvane/ai/provider/chat_provider.hpp"
#include "tarvane/ai/provider/openai_compat.hpp"

namespace tarvane::ai::providers {

// True when brackets in the JSON text nest deeper than `max_depth` (strings are skipped).
// Checked before parsing so that no answer can make a later dump or comparison recurse
// without bound.
[[nodiscard]] bool json_nesting_exceeds(std::string_view text, std::size_t max_depth) noexcept;

// The JSON reader's description of why `text` does not parse, or the nesting-limit
// text; empty when it parses. On success the value is stored in `out`.
[[nodiscard]] std::string parse_json(std::string_view text, std::size_t max_depth,
                                     nlohmann::json& out);

class AnswerStream {
 public:
  // All references must outlive the stream.
  AnswerStream(const StreamLimits& limits, const Redactor& redactor, const TextCallback& on_text,
               const std::atomic<bool>& cancel);

  // Consumes the next bytes of the body. An error ends the call; after "[DONE]"
  // (done() true) further bytes are ignored.
  [[nodiscard]] std::expected<void, AiError> feed(std::string_view bytes);
  [[nodiscard]] bool done() const noexcept { return done_; }

  // The body has ended (or "[DONE]" arrived): reads a last line left without "\n",
  // then assembles the turn; an error when the stream was cut off.
  [[nodiscard]] std::expected<ChatTurn, AiError> finish();

 private:
  struct PartialToolCall {
    std::string id;
    std::string name;
    std::string arguments;
    std::string opening_id;  // the id its first fragment brought
  };

  // The entry a tool-call fragment without a usable index goes to.
  [[nodiscard]] std::uint64_t unnumbered_call(const std::string* id, bool first_in_chunk) const;

  std::expected<void, AiError> line(std::string_view raw);
  void keep_plain(std::string_view raw);
  std::expected<void, AiError> plain_answer();
  std::expected<void, AiError> chunk(const nlohmann::json& chunk);
  std::expected<void, AiError> append(std::string& to, std::string_view piece, std::size_t limit,
                                      std::string_view what);

  const StreamLimits& limits_;
  const Redactor& redactor_;
  const TextCallback& on_text_;
  const std::atomic<bool>& cancel_;

  std::string pending_;      // bytes after the last "\n"
  std::size_t scanned_ = 0;  // bytes of pending_ known to hold no "\n"
  bool done_ = false;
  std::size_t answer_bytes_ = 0;
  std::string content_;
  std::vector<PartialToolCall> calls_;
  std::size_t last_call_ = 0;  // the entry the latest fragment went to
  bool seen_data_ = false;     // a "data:" line has come
  std::string plain_;          // the lines before it, up to max_answer_bytes
  bool plain_cut_ = false;     // they were longer
  FinishReason finish_reason_ = FinishReason::Other;
  bool finished_ = false;  // a chunk named a finish reason
};

}  // namespace tarvane::ai::providers
