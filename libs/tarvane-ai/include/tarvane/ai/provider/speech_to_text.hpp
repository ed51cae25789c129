#pragma once
// The client of an OpenAI-compatible speech-to-text service (OpenAI, Speaches,
// LocalAI, vLLM, whisper.cpp's server with its inference path set to
// /v1/audio/transcriptions).
//
// One request per transcribe: POST {base_url}/audio/transcriptions, a
// multipart form with `file` (the sound), `model`, `response_format` =
// verbose_json, `timestamp_granularities[]` = word and = segment, and
// `language` when one is set; "Authorization: Bearer {key}" when a key is
// configured. The answer's `words` give the words; an answer with only
// `segments` has each segment's words spread over its span by their length.
//
// The safety rules of the chat client hold (openai_compat.hpp): a key goes
// only over https or to this computer, redirects are not followed, the key
// and the URL's user:password never appear in a text, outside text in an
// error is capped at 500 bytes, the answer's size is bounded, and a cancel is
// seen within `cancel_poll` even while the server thinks.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::ai::providers {

// A word in the sound sent, in seconds from its start.
struct SpokenWord {
  std::string text;
  double start = 0;
  double end = 0;
  friend bool operator==(const SpokenWord&, const SpokenWord&) = default;
};

struct SpeechText {
  std::string language;  // as the server named it; may be empty
  std::vector<SpokenWord> words;
};

struct SpeechError {
  enum class Kind : std::uint8_t { NotConfigured, Unreachable, Http, BadResponse, Cancelled };
  Kind kind = Kind::Unreachable;
  std::uint16_t status = 0;  // Http only
  // The display text, in the user's words:
  //   NotConfigured  "the speech server is not set up: {reason}"
  //   Unreachable    "could not reach the speech server: {url}: {why}"
  //   Http           "the speech server answered HTTP {status}: {message}"
  //   BadResponse    "the speech server's answer could not be read: {what}"
  //   Cancelled      "cancelled"
  std::string message;
};

struct SpeechToTextOptions {
  std::chrono::milliseconds connect_timeout{10'000};
  // No byte either way for this long ends the call (a server may think for
  // minutes over ten minutes of sound).
  std::chrono::milliseconds stall_timeout{600'000};
  std::chrono::milliseconds cancel_poll{50};
  std::size_t max_answer_bytes = 32 << 20;
};

// The sound of one request.
struct SpeechAudio {
  std::string bytes;                       // the file's content
  std::string file_name = "speech.wav";    // as the form names it
  std::string content_type = "audio/wav";
};

class SpeechToText {
 public:
  // Copies `base_url` without its trailing "/" characters.
  SpeechToText(std::string base_url, std::string model, std::optional<std::string> api_key,
               std::optional<std::string> language, SpeechToTextOptions options = {});
  ~SpeechToText();
  SpeechToText(SpeechToText&&) noexcept;
  SpeechToText& operator=(SpeechToText&&) noexcept;

  [[nodiscard]] std::expected<SpeechText, SpeechError> transcribe(const SpeechAudio& audio,
                                                                  const std::atomic<bool>& cancel);

  // base_url + "/audio/transcriptions" without user:password.
  [[nodiscard]] std::string display_url() const;

 private:
  struct Http;
  std::string base_url_;
  std::string model_;
  std::optional<std::string> api_key_;
  std::optional<std::string> language_;
  SpeechToTextOptions options_;
  std::unique_ptr<Http> http_;
};

// Reads a verbose_json answer: the words of `words` (each `word` or `text`
// with `start` and `end` in seconds), or else the words of each segment's
// `text` spread over its `start`..`end` by their length in characters. The
// error says what is missing or wrong.
[[nodiscard]] std::expected<SpeechText, std::string> parse_verbose_json(std::string_view body);

}  // namespace tarvane::ai::providers
