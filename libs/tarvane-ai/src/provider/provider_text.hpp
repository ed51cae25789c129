#pragma once
// Text helpers for what the chat service sends back: UTF-8 checks, length caps and
// removal of secrets before any of it reaches an error text, a chat row or a log line.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::ai::providers {

// `text` when it is at most `max_bytes` long; otherwise its first `max_bytes` bytes,
// moved back to the start of a character that straddles the cut, followed by "…".
// Expects valid UTF-8.
[[nodiscard]] std::string cap_text(std::string_view text, std::size_t max_bytes);

// How many bytes of outside text an error shows at most.
inline constexpr std::size_t kShownTextBytes = 500;

// The text a browser shows of an HTML page, on one line: what lies between
// its tags, entities decoded and runs of white space made one space, without
// comments, scripts and style sheets; a piece that repeats the one before it
// (a title repeated as the page's heading) is given once. A proxy's or a
// server's error page is said in these words, not in its markup.
[[nodiscard]] std::string html_page_text(std::string_view html);

// Whether an answer is an HTML page: its content type says so, or its body
// begins as one.
[[nodiscard]] bool is_html_page(std::string_view content_type, std::string_view body);

// The words of the error an answer reports, where OpenAI-style services put
// them: the message of its `error` object, its `error` text, or (FastAPI
// servers) its `detail` text; empty when it holds none of these.
[[nodiscard]] std::string reported_error_words(const nlohmann::json& answer);

// What an answer with an error status says, in a line: the words of the
// error it reports, or for a web page (a proxy's or a server's error page)
// its title, or else its first heading, without the status it repeats ("502
// Bad Gateway" for a 502 is "Bad Gateway"), and the page's text when it has
// neither. Empty for any other body, which says itself.
[[nodiscard]] std::string error_answer_words(std::string_view body, bool html, unsigned status);

// `text` with ASCII white space removed at both ends.
[[nodiscard]] std::string_view trim_ascii(std::string_view text) noexcept;

// `text` in lower case (URL schemes and host names compare without case).
[[nodiscard]] std::string to_lower(std::string text);

// Removes secrets (the API key, the user:password part of the endpoint URL) from texts
// that are about to be shown or logged.
class Redactor {
 public:
  static constexpr std::string_view kMark = "[redacted]";

  Redactor() = default;
  // Empty secrets are ignored.
  void add_secret(std::string secret);

  // Every occurrence of a secret replaced by kMark. With `truncated` (the text is the
  // beginning of something longer), a tail that could be the start of a secret is
  // dropped as well, so that no part of a secret survives a cut.
  [[nodiscard]] std::string apply(std::string_view text, bool truncated = false) const;

  // apply(), then ill-formed UTF-8 replaced, then cap_text() at kShownTextBytes.
  [[nodiscard]] std::string shown(std::string_view text, bool truncated = false) const;

 private:
  std::vector<std::string> secrets_;
};

// The parts of an endpoint URL that matter for safety.
struct UrlParts {
  // The URL with its "user:password@" part removed (the URL itself when it has none).
  std::string display;
  // The "user:password" text between "//" and "@"; empty when there is none.
  std::string userinfo;
};
[[nodiscard]] UrlParts split_userinfo(std::string_view url);

// Decodes %XX escapes; other bytes are kept as they are.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace tarvane::ai::providers
