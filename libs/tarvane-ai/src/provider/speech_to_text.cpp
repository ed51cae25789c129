/*
 * Posts recorded audio to an HTTP speech server as a multipart form and turns the JSON answer into
 * words with start and end times. transcribe checks the address and key, drives libcurl's multi
 * interface in a loop so that it can notice cancellation and stalls, sorts failures into error
 * kinds and hands a good body to parse_verbose_json. The curl callbacks and that loop share one
 * Exchange on transcribe's stack. The curl handles are kept in Http between calls, so two calls on
 * one object must not overlap. Server text quoted in an error goes through a Redactor that knows
 * the key and the URL's credentials.
 */
#include "tarvane/ai/provider/speech_to_text.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "provider/curl_handles.hpp"
#include "provider/loopback_host.hpp"
#include "provider/provider_text.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::ai::providers {
namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

auto log() { return support::logger("tarvane_ai::provider"); }

using detail::CurlList;
using detail::CurlUrl;
using detail::init_curl_once;

// Owns the multipart form for one request. `mime` is null when curl could not create it, which
// transcribe checks before adding parts. The form must outlive the transfer, since curl reads from
// it while sending.
struct CurlMime {
  curl_mime* mime;
  explicit CurlMime(CURL* easy) : mime(curl_mime_init(easy)) {}
  CurlMime(const CurlMime&) = delete;
  CurlMime& operator=(const CurlMime&) = delete;
  ~CurlMime() { curl_mime_free(mime); }
  // curl copies the name and the data, so neither has to outlive the call, and the explicit length
  // keeps embedded NUL bytes. On false a half-built part may remain in the form, so the caller
  // gives up the whole form.
  bool field(const char* name, const std::string& value) {
    curl_mimepart* part = curl_mime_addpart(mime);
    return part != nullptr && curl_mime_name(part, name) == CURLE_OK &&
           curl_mime_data(part, value.data(), value.size()) == CURLE_OK;
  }
};

// The status stays 0 for failures that are not about an HTTP status; transcribe passes one for
// redirects and for 400 and above.
SpeechError error_of(SpeechError::Kind kind, std::string message, std::uint16_t status = 0) {
  return SpeechError{kind, status, std::move(message)};
}

// What the callbacks tell the transfer loop. `last_activity` starts at construction, so the object
// is created just before the transfer. `moved` starts at -1 so that the first progress report,
// even one of 0 bytes, differs from it and counts as activity.
struct Exchange {
  std::size_t max_bytes = 0;
  std::string body;
  bool too_big = false;
  Clock::time_point last_activity = Clock::now();
  curl_off_t moved = -1;  // bytes sent and received, as last seen
};

// Returning less than `length` makes curl abort with a write error; `too_big` lets transcribe tell
// that abort from other failures. The size is tested before appending, so the body stays within
// the limit: with a limit of 10 and 8 bytes held, 2 more fit, while 3 more abort and leave the 8.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t length = size * count;
  exchange.last_activity = Clock::now();
  if (exchange.body.size() + length > exchange.max_bytes) {
    exchange.too_big = true;
    return 0;
  }
  exchange.body.append(data, length);
  return length;
}

// Header contents are dropped, but their arrival restarts the stall clock. The full length must be
// returned, or curl treats the transfer as failed.
std::size_t on_header(char*, std::size_t size, std::size_t count, void* user) {
  static_cast<Exchange*>(user)->last_activity = Clock::now();
  return size * count;
}

// Sending counts as activity too: ten minutes of sound take a while to go.
int on_progress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto& exchange = *static_cast<Exchange*>(user);
  // curl calls this repeatedly even when nothing moves, so only a changed total restarts the stall
  // clock. If each call did, a dead connection would look alive.
  if (dlnow + ulnow != exchange.moved) {
    exchange.moved = dlnow + ulnow;
    exchange.last_activity = Clock::now();
  }
  // A non-zero return would abort the transfer.
  return 0;
}

// What an error body says: the words of the error it reports, or the body
// itself.
std::string error_message_of(const std::string& body) {
  std::string words = reported_error_words(json::parse(body, nullptr, false));
  return words.empty() ? body : words;
}

// The error a server reports with a success status (some do): its words, or
// nothing when the answer carries none or carries a transcription too.
std::string reported_error(const std::string& body) {
  // A plain text search first, so an ordinary answer is not parsed a second time just to look for
  // an error.
  if (body.find("\"error\"") == std::string::npos) return {};
  const json parsed = json::parse(body, nullptr, false);
  if (!parsed.is_object() || parsed.contains("words") || parsed.contains("segments")) return {};
  const auto e = parsed.find("error");
  // A server may send the member with null to say that all went well, as in
  // {"text":"hi","error":null}.
  if (e == parsed.end() || e->is_null()) return {};
  return error_message_of(body);
}

// Reads a time in seconds. A missing member, a number given as a string, a negative number and a
// non-finite one all give nullopt, which callers treat as a missing time; 0 is accepted.
std::optional<double> seconds_of(const json& j, std::string_view key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < 0) return std::nullopt;
  return v;
}

// Splits at whitespace, with runs counting as one break: " alpha  beta " gives "alpha" and "beta",
// and blank text gives an empty list. The casts to unsigned char are needed because isspace is
// undefined for negative values, which UTF-8 bytes can have as plain char.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const std::size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at > start) out.emplace_back(text.substr(start, at - start));
  }
  return out;
}

std::string trimmed(std::string_view text) { return std::string(trim_ascii(text)); }

// Counts code points rather than bytes, so that "é", two bytes in UTF-8, weighs as one letter when
// time is shared out. next_code_point moves `i` forward; the loop header only counts.
std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) (void)support::next_code_point(text, i);
  return n;
}

// The text member of a word, "word" or "text"; null when it has none.
const json* word_text(const json& w) {
  if (!w.is_object()) return nullptr;
  // "word" wins whenever it is present: if it is there but not a string, "text" is not tried.
  const auto text = w.contains("word") ? w.find("word") : w.find("text");
  return text != w.end() && text->is_string() ? &*text : nullptr;
}

// Appends `pieces`, each {word, start, end}, to `words`. With `join_pieces`, a
// piece that does not begin with a space continues the word before it.
std::expected<void, std::string> add_words(const json& pieces, bool join_pieces,
                                           std::vector<SpokenWord>& words) {
  // True once this call has added a word. `words` may already hold those of earlier segments, and
  // without this flag a first piece with no space would be glued to the last word of the segment
  // before.
  bool word_open = false;
  for (const json& w : pieces) {
    if (!w.is_object()) return std::unexpected("a word is not an object");
    const json* text = word_text(w);
    const auto start = seconds_of(w, "start");
    const auto end = seconds_of(w, "end");
    if (text == nullptr || !start || !end)
      return std::unexpected("a word lacks its text, start or end");
    const std::string& raw = text->get_ref<const std::string&>();
    std::string t = trimmed(raw);
    if (t.empty()) continue;
    // The untrimmed text is tested, because trimming removes the space that marks a new word. With
    // joining, " alp" from 0.0 to 0.3 and "ha" from 0.3 to 0.5 become "alpha" from 0.0 to 0.5.
    if (join_pieces && word_open && !std::isspace(static_cast<unsigned char>(raw.front()))) {
      words.back().text += t;
      words.back().end = std::max(words.back().end, *end);
      continue;
    }
    // Keeps the end from preceding the start: a word given as 2.0 to 1.5 is stored as 2.0 to 2.0.
    words.push_back({std::move(t), *start, std::max(*start, *end)});
    word_open = true;
  }
  return {};
}

// A segment's own "words", as whisper.cpp's server and Whisper's Python
// transcribe give them. whisper.cpp's are tokens: where the pieces begin words
// with a space (" alp", "ha"), a piece without one continues the word before.
std::expected<void, std::string> add_segment_words(const json& pieces,
                                                   std::vector<SpokenWord>& words) {
  // One piece with a leading space is enough to treat the list as tokens. Without any, the pieces
  // are taken as whole words; joining them would turn "one", "two" into "onetwo".
  const bool spaced = std::any_of(pieces.begin(), pieces.end(), [](const json& w) {
    const json* text = word_text(w);
    return text != nullptr && !text->get_ref<const std::string&>().empty() &&
           std::isspace(static_cast<unsigned char>(text->get_ref<const std::string&>().front()));
  });
  return add_words(pieces, spaced, words);
}

}  // namespace

// Uses the finest timing on offer: the top-level words, else each segment's own words, else a
// segment's text spread over its span. An empty top-level list falls through to the segments. One
// malformed entry fails the whole answer, while blank text without any times is a valid, empty
// result.
std::expected<SpeechText, std::string> parse_verbose_json(std::string_view body) {
  const json answer = json::parse(body, nullptr, false);
  if (!answer.is_object()) return std::unexpected("it is not a JSON object");
  SpeechText out;
  if (const auto l = answer.find("language"); l != answer.end() && l->is_string()) out.language = l->get<std::string>();
  const auto words = answer.find("words");
  if (words != answer.end() && words->is_array() && !words->empty()) {
    if (auto read = add_words(*words, false, out.words); !read)
      return std::unexpected(read.error());
  } else if (const auto segments = answer.find("segments"); segments != answer.end() && segments->is_array()) {
    for (const json& s : *segments) {
      if (!s.is_object()) return std::unexpected("a segment is not an object");
      if (const auto pieces = s.find("words");
          pieces != s.end() && pieces->is_array() && !pieces->empty()) {
        if (auto read = add_segment_words(*pieces, out.words); !read)
          return std::unexpected(read.error());
        continue;
      }
      const auto text = s.find("text");
      const auto start = seconds_of(s, "start");
      const auto end = seconds_of(s, "end");
      if (text == s.end() || !text->is_string() || !start || !end)
        return std::unexpected("a segment lacks its text, start or end");
      const std::vector<std::string> parts = words_of(text->get<std::string>());
      std::size_t letters = 0;
      for (const auto& p : parts) letters += characters(p);
      // A segment has one time range for all its words, so each word gets a share by its letters.
      // "hi there" from 1.0 to 2.4 has 7 letters over 1.4 seconds: "hi" gets 0.4 (1.0 to 1.4) and
      // "there" 1.0 (1.4 to 2.4). A reversed range counts as 0 seconds, which puts each word at
      // the start.
      const double span = std::max(0.0, *end - *start);
      double at = *start;
      for (const auto& p : parts) {
        const double share = letters == 0 ? 0 : span * static_cast<double>(characters(p)) / letters;
        out.words.push_back({p, at, at + share});
        at += share;
      }
    }
  } else if (const auto text = answer.find("text"); text != answer.end() && text->is_string() &&
                                                    trim_ascii(text->get<std::string>()).empty()) {
    // Nothing was said.
  } else {
    return std::unexpected("it has neither words nor segments with times (is response_format verbose_json?)");
  }
  // Stable, because words can share a start, as those of a zero-length segment do, and must keep
  // their spoken order.
  std::stable_sort(out.words.begin(), out.words.end(),
                   [](const SpokenWord& a, const SpokenWord& b) { return a.start < b.start; });
  return out;
}

// Holds the curl handles between calls so that an open connection can be used again. Global
// initialisation has to come before either handle is made. Creation can fail and leave a null,
// which transcribe checks.
struct SpeechToText::Http {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  Http() {
    init_curl_once();
    multi = curl_multi_init();
    easy = curl_easy_init();
  }
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;
  ~Http() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
  }
};

SpeechToText::SpeechToText(std::string base_url, std::string model, std::optional<std::string> api_key,
                           std::optional<std::string> language, SpeechToTextOptions options)
    : base_url_(std::move(base_url)),
      model_(std::move(model)),
      api_key_(std::move(api_key)),
      language_(std::move(language)),
      options_(options),
      http_(std::make_unique<Http>()) {
  while (base_url_.ends_with('/')) base_url_.pop_back();
}

// The destructor and moves are defaulted here, where Http is complete, since destroying the owned
// object needs its definition. A moved-from object has no Http, and transcribe reports that as an
// error.
SpeechToText::~SpeechToText() = default;
SpeechToText::SpeechToText(SpeechToText&&) noexcept = default;
SpeechToText& SpeechToText::operator=(SpeechToText&&) noexcept = default;

std::string SpeechToText::display_url() const {
  return split_userinfo(base_url_ + "/audio/transcriptions").display;
}

// Blocks until the answer is read, the request fails, `cancel` is seen or the transfer stalls. It
// makes one attempt and does not retry.
std::expected<SpeechText, SpeechError> SpeechToText::transcribe(const SpeechAudio& audio,
                                                                const std::atomic<bool>& cancel) {
  using Kind = SpeechError::Kind;
  const std::string url = base_url_ + "/audio/transcriptions";
  Redactor redactor;
  if (api_key_) redactor.add_secret(*api_key_);
  if (const auto userinfo = split_userinfo(url).userinfo; !userinfo.empty()) {
    redactor.add_secret(userinfo);
    // The credentials may come back in messages either as written in the URL or decoded, so both
    // forms are registered, and the password on its own too: for "me:p%40ss" that adds "p%40ss"
    // and "p@ss".
    redactor.add_secret(percent_decode(userinfo));
    if (const auto colon = userinfo.find(':'); colon != std::string::npos) {
      redactor.add_secret(userinfo.substr(colon + 1));
      redactor.add_secret(percent_decode(userinfo.substr(colon + 1)));
    }
  }
  const std::string shown_url = redactor.apply(split_userinfo(url).display);
  const auto unreachable = [&](std::string_view why) {
    return std::unexpected(
        error_of(Kind::Unreachable, fmt::format("could not reach the speech server: {}: {}", shown_url, why)));
  };
  if (http_ == nullptr || http_->multi == nullptr || http_->easy == nullptr)
    return unreachable("the HTTP client could not be started");
  // This parsed handle is also the one given to the transfer, so the scheme and host judged below
  // are those curl connects to.
  CurlUrl parsed;
  if (parsed.handle == nullptr) return unreachable("the HTTP client could not be started");
  if (const CURLUcode code = curl_url_set(parsed.handle, CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK)
    return unreachable(redactor.apply(curl_url_strerror(code)));
  const std::string scheme = to_lower(parsed.part(CURLUPART_SCHEME));
  const std::string host = parsed.part(CURLUPART_HOST);
  const std::optional<LoopbackHost> this_computer = loopback_host(host, system_resolve);
  const bool loopback = this_computer.has_value();
  if (api_key_) {
    // A line break in the key would end the Authorization header and start another one. The cast
    // keeps bytes from 0x80 up from turning negative and being taken for control characters.
    const bool control = std::any_of(api_key_->begin(), api_key_->end(), [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return b < 0x20 || b == 0x7F;
    });
    if (control)
      return std::unexpected(error_of(
          Kind::NotConfigured,
          "the speech server is not set up: the API key contains a line break or another control character"));
    // A key goes over plain http only to this computer. Without a key, http to other hosts is
    // allowed.
    if (scheme != "https" && !loopback)
      return std::unexpected(error_of(
          Kind::NotConfigured, "the speech server is not set up: " + key_in_clear_text(shown_url)));
  }

  CURL* easy = http_->easy;
  // Clears the options of the previous call; connections held open stay usable.
  curl_easy_reset(easy);
  CurlMime form(easy);
  bool form_ok = form.mime != nullptr;
  if (form_ok) {
    // Built by hand rather than with field(), as this part also needs a file name and a content
    // type. curl copies the audio, so it is in memory twice during the upload.
    curl_mimepart* file = curl_mime_addpart(form.mime);
    form_ok = file != nullptr && curl_mime_name(file, "file") == CURLE_OK &&
              curl_mime_data(file, audio.bytes.data(), audio.bytes.size()) == CURLE_OK &&
              curl_mime_filename(file, audio.file_name.c_str()) == CURLE_OK &&
              curl_mime_type(file, audio.content_type.c_str()) == CURLE_OK;
  }
  // The repeated name asks for both word and segment times; the parser falls back on the segments
  // when no word list comes.
  form_ok = form_ok && form.field("model", model_) && form.field("response_format", "verbose_json") &&
            form.field("timestamp_granularities[]", "word") && form.field("timestamp_granularities[]", "segment");
  if (form_ok && language_ && !language_->empty()) form_ok = form.field("language", *language_);
  CurlList headers;
  // An empty value removes the "Expect: 100-continue" header that curl may add to large uploads,
  // which can make it wait for the server's go-ahead.
  bool headers_ok = headers.add("Expect:");
  if (api_key_) headers_ok = headers_ok && headers.add("Authorization: Bearer " + *api_key_);
  CurlList pins;
  // Ties the host and port to the address found by the loopback check, so that a second lookup
  // cannot lead elsewhere. A URL without a port yields its scheme's default, such as 80 for http.
  if (this_computer && !this_computer->pinned.empty())
    headers_ok = headers_ok && pins.add(pinned_entry(host, parsed.part(CURLUPART_PORT, CURLU_DEFAULT_PORT), *this_computer));
  if (!form_ok || !headers_ok) return unreachable("the HTTP client could not be started");

  Exchange exchange;
  exchange.max_bytes = options_.max_answer_bytes;
  std::array<char, CURL_ERROR_SIZE> error_buffer{};
  curl_easy_setopt(easy, CURLOPT_CURLU, parsed.handle);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // The key and loopback checks cover just the configured host, so a redirect is reported below
  // instead of followed.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_timeout.count()));
  // Bypasses any proxy, including one from the environment: to a proxy, a loopback address would
  // mean its own machine.
  if (loopback) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_RESOLVE, pins.list);
  curl_easy_setopt(easy, CURLOPT_MIMEPOST, form.mime);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
  // curl leaves progress reports off by default, and the upload side of the stall clock depends on
  // them.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer.data());
  if (curl_multi_add_handle(http_->multi, easy) != CURLM_OK) return unreachable("the HTTP client could not be started");

  std::optional<SpeechError> interrupted;
  // At least 1 ms, so that a setting of 0 does not spin, and at most 1000 ms, so that a cancel is
  // noticed within about a second.
  const int poll_ms = static_cast<int>(std::clamp<std::int64_t>(options_.cancel_poll.count(), 1, 1000));
  for (;;) {
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(http_->multi, &running); code != CURLM_OK) {
      interrupted = unreachable(curl_multi_strerror(code)).error();
      break;
    }
    // Tested before `cancel`, so a transfer that has just finished keeps its result even if a
    // cancel came in meanwhile.
    if (running == 0) break;
    if (cancel.load(std::memory_order_relaxed)) {
      interrupted = error_of(Kind::Cancelled, "cancelled");
      break;
    }
    // Measures time since the last activity, not the whole duration, so a long upload that keeps
    // moving is not cut off.
    if (Clock::now() - exchange.last_activity >= options_.stall_timeout) {
      interrupted = unreachable(fmt::format("no answer within {} seconds", options_.stall_timeout.count() / 1000))
                         .error();
      break;
    }
    curl_multi_poll(http_->multi, nullptr, 0, poll_ms, nullptr);
  }
  // Stays CURLE_OK when the loop was broken off, because no completion message exists then; this
  // is why `interrupted` is looked at first.
  CURLcode result = CURLE_OK;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(http_->multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  const char* content_type = nullptr;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &content_type);
  const bool html = is_html_page(content_type != nullptr ? content_type : "", exchange.body);
  // The easy handle outlives this call, but the URL, pins, form and error buffer are locals. It is
  // detached first, then those pointers are cleared before the locals go away.
  curl_multi_remove_handle(http_->multi, easy);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(easy, CURLOPT_CURLU, nullptr);
  curl_easy_setopt(easy, CURLOPT_RESOLVE, nullptr);
  curl_easy_setopt(easy, CURLOPT_MIMEPOST, nullptr);
  if (interrupted) return std::unexpected(std::move(*interrupted));
  // Must come before the tests of `result`, where on_body's abort would show up as a plain write
  // error. The shift turns bytes into MiB: 8388608 becomes 8.
  if (exchange.too_big)
    return std::unexpected(error_of(
        Kind::BadResponse,
        fmt::format("the speech server's answer could not be read: it is larger than {} MiB",
                    options_.max_answer_bytes >> 20)));
  // Status 0 means that no HTTP answer arrived. With a status, the branches below go first, so a
  // server that answers 413 and closes during the upload is reported by its answer, not by the
  // broken connection.
  if (result != CURLE_OK && status == 0)
    return unreachable(redactor.apply(error_buffer[0] != '\0' ? error_buffer.data() : curl_easy_strerror(result)));
  if (status >= 300 && status < 400)
    return std::unexpected(error_of(Kind::Http,
                                    fmt::format("the speech server answered HTTP {} (a redirect, which is not "
                                                "followed; set base_url to the address it names)",
                                                status),
                                    static_cast<std::uint16_t>(status)));
  if (status >= 400) {
    log()->warn("speech request failed status={} body=\"{}\"", status,
                redactor.shown(exchange.body));
    // What the answer says: the server's own words where the body is an
    // error object, an error page's (a proxy's, a server's) title rather
    // than all of it, or else the body.
    const std::string words =
        error_answer_words(exchange.body, html, static_cast<unsigned>(status));
    const std::string said = trimmed(redactor.shown(words.empty() ? exchange.body : words));
    return std::unexpected(error_of(
        Kind::Http,
        said.empty() ? fmt::format("the speech server answered HTTP {}", status)
                     : fmt::format("the speech server answered HTTP {}: {}", status, said),
        static_cast<std::uint16_t>(status)));
  }
  // A success status can still come with a body that was cut short, so the transfer's own result
  // is tested before the body is read.
  if (result != CURLE_OK)
    return unreachable(redactor.apply(error_buffer[0] != '\0' ? error_buffer.data() : curl_easy_strerror(result)));
  if (!support::is_valid_utf8(exchange.body))
    return std::unexpected(
        error_of(Kind::BadResponse, "the speech server's answer could not be read: it is not UTF-8 text"));
  // A web page is what an address of a server's web site gives, not of its API.
  if (html)
    return std::unexpected(error_of(
        Kind::BadResponse,
        fmt::format(
            "the speech server's answer could not be read: it is a web page (\"{}\"), not a "
            "transcription; base_url should be the address of the server's API, which usually ends "
            "in /v1",
            redactor.shown(html_page_text(exchange.body)))));
  if (const std::string reported = reported_error(exchange.body); !reported.empty())
    return std::unexpected(error_of(Kind::BadResponse, "the speech server reported an error: " +
                                                           trimmed(redactor.shown(reported))));
  auto text = parse_verbose_json(exchange.body);
  if (!text)
    return std::unexpected(
        error_of(Kind::BadResponse, "the speech server's answer could not be read: " + text.error()));
  return std::move(*text);
}

}  // namespace tarvane::ai::providers
