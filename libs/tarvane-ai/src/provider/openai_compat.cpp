/*
 * Posts a chat request to an OpenAI-compatible endpoint and hands the answer's text to the caller
 * while it arrives. Everything that can be refused is checked before the transfer starts; then a
 * loop on the calling thread drives libcurl, whose callbacks pass the body to an AnswerStream or
 * collect it as an error's. Loop and callbacks share one Exchange, which records why a transfer
 * was stopped. The libcurl handles outlive a request while most of what they point to does not, so
 * each request resets them first and detaches them afterwards.
 */
#include "tarvane/ai/provider/openai_compat.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>
#include <utility>

#include "provider/curl_handles.hpp"
#include "provider/loopback_host.hpp"
#include "provider/provider_stream.hpp"
#include "provider/provider_text.hpp"
#include "tarvane/ai/provider/provider_json.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::ai::providers {
namespace {

using Clock = std::chrono::steady_clock;

auto log() { return support::logger("tarvane_ai::provider"); }

using detail::CurlList;
using detail::CurlUrl;
using detail::init_curl_once;

// Bytes from 0x80 up pass, so UTF-8 text is not taken for control characters.
bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The "g" form drops needless zeros: 1,500 ms reads "1.5" and 30,000 ms reads "30".
std::string seconds_text(std::chrono::milliseconds duration) {
  return fmt::format("{:g}", static_cast<double>(duration.count()) / 1000.0);
}

// State of one exchange, shared with libcurl's callbacks on the calling thread.
struct Exchange {
  CURL* easy;
  AnswerStream& stream;
  std::size_t max_error_body_bytes;

  // Renewed by headers and body alike; the stall limit is measured from it.
  Clock::time_point last_activity = Clock::now();
  bool status_read = false;
  long status = 0;
  std::string error_body;
  bool error_body_cut = false;
  // Set when a callback stopped the transfer on purpose: "[DONE]" seen, the error
  // body read far enough, or `outcome` decided.
  bool stopped = false;
  std::optional<AiError> outcome;
  std::exception_ptr exception;  // thrown by the caller's text callback
};

// Headers count only as a sign of life. The full length must be returned, or libcurl ends the
// transfer.
std::size_t on_header(char*, std::size_t size, std::size_t count, void* user) {
  static_cast<Exchange*>(user)->last_activity = Clock::now();
  return size * count;
}

// Returning less than `length` makes libcurl end the transfer with a write error, so `stopped` is
// set before each such return to tell a deliberate end from a failure. An exception must not pass
// through libcurl's C code: it is kept here and thrown again by stream_chat once the handle is
// detached.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t length = size * count;
  exchange.last_activity = Clock::now();
  try {
    if (!exchange.status_read) {
      curl_easy_getinfo(exchange.easy, CURLINFO_RESPONSE_CODE, &exchange.status);
      exchange.status_read = true;
    }
    // A redirect's body is read like an error's: it is no answer.
    if (exchange.status >= 300) {
      // Cannot go below zero, since the body never grows past the limit. With a limit of 100 and
      // 90 bytes held, a block of 20 adds 10, marks the body as cut and stops the transfer.
      const std::size_t room = exchange.max_error_body_bytes - exchange.error_body.size();
      if (length > room) {
        exchange.error_body.append(data, room);
        exchange.error_body_cut = true;
        exchange.stopped = true;
        return 0;
      }
      exchange.error_body.append(data, length);
      return length;
    }
    if (auto fed = exchange.stream.feed(std::string_view(data, length)); !fed) {
      exchange.outcome = std::move(fed.error());
      exchange.stopped = true;
      return 0;
    }
    if (exchange.stream.done()) {  // nothing after "[DONE]" is read
      exchange.stopped = true;
      return 0;
    }
    return length;
  } catch (...) {
    exchange.exception = std::current_exception();
    exchange.stopped = true;
    return 0;
  }
}

}  // namespace

// Owns the two libcurl handles across requests, which lets a later request use a connection left
// open. Either may be null when libcurl could not create it; stream_chat checks that before use.
struct OpenAiCompat::Http {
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
    // The easy handle goes before the multi handle, the order libcurl asks for.
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
  }
};

OpenAiCompat::OpenAiCompat(std::string base_url, std::string model,
                           std::optional<std::string> api_key, OpenAiCompatOptions options)
    : base_url_(std::move(base_url)),
      model_(std::move(model)),
      api_key_(std::move(api_key)),
      options_(options),
      http_(std::make_unique<Http>()) {
  while (base_url_.ends_with('/')) base_url_.pop_back();
}

// Defaulted here, where Http is a complete type, as deleting it through the unique_ptr requires.
OpenAiCompat::~OpenAiCompat() = default;
// The object moved from is left without handles; stream_chat on it reports that the client could
// not be started.
OpenAiCompat::OpenAiCompat(OpenAiCompat&&) noexcept = default;
OpenAiCompat& OpenAiCompat::operator=(OpenAiCompat&&) noexcept = default;

std::string OpenAiCompat::display_url() const {
  return split_userinfo(base_url_ + "/chat/completions").display;
}

// Uses the object's one pair of handles, so two calls on the same object must not overlap.
// `on_text` runs on the calling thread during the transfer, so text may have been delivered even
// when an error is returned in the end.
std::expected<ChatTurn, AiError> OpenAiCompat::stream_chat(const ChatRequest& request,
                                                           const std::atomic<bool>& cancel,
                                                           const TextCallback& on_text) {
  const std::string url = base_url_ + "/chat/completions";
  Redactor redactor;
  if (api_key_) redactor.add_secret(*api_key_);
  // Credentials in the URL can come back in an error text as written or decoded, so both forms are
  // hidden, and the password also by itself: "user:p%40ss" adds the whole, its decoded form,
  // "p%40ss" and "p@ss".
  if (const auto userinfo = split_userinfo(url).userinfo; !userinfo.empty()) {
    redactor.add_secret(userinfo);
    redactor.add_secret(percent_decode(userinfo));
    if (const auto colon = userinfo.find(':'); colon != std::string::npos) {
      const std::string password = userinfo.substr(colon + 1);
      if (!password.empty()) {
        redactor.add_secret(password);
        redactor.add_secret(percent_decode(password));
      }
    }
  }
  const std::string shown_url = redactor.apply(split_userinfo(url).display);
  const auto unreachable = [&](std::string_view why) {
    return std::unexpected(AiError::unreachable(fmt::format("{}: {}", shown_url, why)));
  };

  if (http_ == nullptr || http_->multi == nullptr || http_->easy == nullptr) {
    return unreachable("the HTTP client could not be started");
  }
  CurlUrl parsed;
  if (parsed.handle == nullptr) return unreachable("the HTTP client could not be started");
  // With no flags, a URL that lacks a scheme is an error and none is guessed.
  if (const CURLUcode code = curl_url_set(parsed.handle, CURLUPART_URL, url.c_str(), 0);
      code != CURLUE_OK) {
    return unreachable(redactor.apply(curl_url_strerror(code)));
  }
  const std::string scheme = to_lower(parsed.part(CURLUPART_SCHEME));
  const std::string host = parsed.part(CURLUPART_HOST);
  const std::optional<LoopbackHost> this_computer = loopback_host(host, system_resolve);
  const bool loopback = this_computer.has_value();
  if (api_key_) {
    // A line break in the key would end the Authorization header and begin another.
    if (has_control_character(*api_key_)) {
      return std::unexpected(AiError::not_configured(
          "the API key contains a line break or another control character"));
    }
    if (scheme != "https" && !loopback) {
      return std::unexpected(AiError::not_configured(key_in_clear_text(shown_url)));
    }
  }

  const std::string body = request_body(model_, request);
  CurlList headers;
  bool headers_ok = headers.add("Content-Type: application/json");
  if (api_key_) headers_ok = headers_ok && headers.add("Authorization: Bearer " + *api_key_);
  // libcurl would otherwise add "Expect: 100-continue" to larger bodies and wait for
  // an interim answer that many servers never send.
  headers_ok = headers_ok && headers.add("Expect:");
  if (!headers_ok) return unreachable("the HTTP client could not be started");
  // "localhost" is held to the loopback addresses it was found at, so the
  // connection goes nowhere else whatever a later lookup would say.
  CurlList pins;
  // The entry needs a port even when the URL has none, hence the scheme's default: plain http to
  // "localhost" gives port 80.
  if (this_computer && !this_computer->pinned.empty() &&
      !pins.add(
          pinned_entry(host, parsed.part(CURLUPART_PORT, CURLU_DEFAULT_PORT), *this_computer))) {
    return unreachable("the HTTP client could not be started");
  }

  AnswerStream stream(options_.limits, redactor, on_text, cancel);
  CURL* easy = http_->easy;
  Exchange exchange{easy, stream, options_.max_error_body_bytes};
  std::array<char, CURL_ERROR_SIZE> error_buffer{};

  // Clears the options of the request before; open connections are kept.
  curl_easy_reset(easy);
  // The transfer takes the URL already parsed above, so the host that was checked is the host
  // connected to. The handle is borrowed, not copied, and must live until it is detached.
  curl_easy_setopt(easy, CURLOPT_CURLU, parsed.handle);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its timeouts, which does not go with threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(options_.connect_timeout.count()));
  // A proxy has no business with a loopback endpoint, and would see a key sent over
  // plain http.
  if (loopback) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_RESOLVE, pins.list);
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // libcurl does not copy the body, nor the header list below; both must stay alive until the
  // transfer ends.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer.data());

  if (curl_multi_add_handle(http_->multi, easy) != CURLM_OK) {
    return unreachable("the HTTP client could not be started");
  }
  exchange.last_activity = Clock::now();

  // Drive the transfer ourselves so that Stop and the stall limit are looked at every
  // `cancel_poll`, also while a read waits.
  std::optional<AiError> interrupted;
  // At least 1 ms, so that a setting of 0 does not spin, and at most a second, so that Stop is not
  // kept waiting: 5,000 becomes 1,000.
  const int poll_ms =
      static_cast<int>(std::clamp<std::int64_t>(options_.cancel_poll.count(), 1, 1000));
  for (;;) {
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(http_->multi, &running); code != CURLM_OK) {
      interrupted =
          AiError::unreachable(fmt::format("{}: {}", shown_url, curl_multi_strerror(code)));
      break;
    }
    // Looked at before the cancel flag, so a transfer that has just ended is not reported as
    // interrupted.
    if (exchange.stopped || running == 0) break;
    if (cancel.load(std::memory_order_relaxed)) {
      interrupted = AiError::cancelled();
      break;
    }
    // A limit on silence, not on the whole answer: a slow one that keeps sending bytes goes on.
    // Status 0 means that no response has begun, and only then does the message name the address.
    if (Clock::now() - exchange.last_activity >= options_.stall_timeout) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      const std::string limit = seconds_text(options_.stall_timeout);
      interrupted = AiError::unreachable(
          status == 0 ? fmt::format("{}: no response within {} seconds", shown_url, limit)
                      : fmt::format("stream read failed: no data received for {} seconds", limit));
      break;
    }
    // Returns early when a socket has something to do, so `poll_ms` bounds the wait without
    // delaying the text.
    curl_multi_poll(http_->multi, nullptr, 0, poll_ms, nullptr);
  }

  // Stays CURLE_OK when the loop broke off before the transfer was done; `interrupted` or
  // `stopped` then tells the reason.
  CURLcode result = CURLE_OK;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(http_->multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
  }
  // What the handle knows is read before it is detached. The two texts below belong to libcurl, so
  // the redirect address is copied, with secrets hidden.
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  const char* content_type = nullptr;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &content_type);
  const bool html = is_html_page(content_type != nullptr ? content_type : "", exchange.error_body);
  // Where a redirect points (libcurl works it out without following it).
  const char* redirect = nullptr;
  curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &redirect);
  const std::string redirected_to = redirect != nullptr ? redactor.apply(redirect) : std::string();
  curl_multi_remove_handle(http_->multi, easy);
  // The error buffer, URL and pins are gone when this call returns, while the handle stays; it
  // must not keep pointing at them.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(easy, CURLOPT_CURLU, nullptr);
  curl_easy_setopt(easy, CURLOPT_RESOLVE, nullptr);

  // The caller's own exception comes first, then what the body callback decided, then what ended
  // the loop. All three wait until the handle is detached, so the next request finds it free.
  if (exchange.exception) std::rethrow_exception(exchange.exception);
  if (exchange.outcome) return std::unexpected(std::move(*exchange.outcome));
  if (interrupted) return std::unexpected(std::move(*interrupted));

  // A stop after "[DONE]" or a full error body also leaves a libcurl error in `result`, which is
  // no failure.
  const bool failed = result != CURLE_OK && !exchange.stopped;
  const std::string failure =
      failed ? redactor.apply(error_buffer[0] != '\0' ? error_buffer.data()
                                                      : curl_easy_strerror(result))
             : std::string();
  // Redirects are not followed (the key would go wherever they point), and
  // an answer that is only a redirect must not end the turn without a word.
  if (status >= 300 && status < 400) {
    return std::unexpected(AiError::http(
        redirected_to.empty()
            ? std::string("a redirect that names no address, which the assistant does not follow")
            : fmt::format("a redirect to {}, which the assistant does not follow; set base_url to the "
                          "address it names",
                          redirected_to),
        static_cast<std::uint16_t>(status)));
  }
  if (status >= 400) {
    // The error body broke off in the middle, so only the status is passed on.
    if (failed) {
      log()->warn("chat request failed status={} body=unreadable failure=\"{}\"", status, failure);
      return std::unexpected(AiError::http({}, static_cast<std::uint16_t>(status)));
    }
    log()->warn("chat request failed status={} body=\"{}\"", status,
                redactor.shown(exchange.error_body, exchange.error_body_cut));
    // What the answer says: the service's own words where the body is an
    // error object, an error page's (a proxy's, a server's) title rather
    // than all of it, or else the body.
    const std::string words =
        error_answer_words(exchange.error_body, html, static_cast<unsigned>(status));
    const std::string said = std::string(trim_ascii(
        redactor.shown(words.empty() ? exchange.error_body : words, exchange.error_body_cut)));
    return std::unexpected(AiError::http(said, static_cast<std::uint16_t>(status)));
  }
  // The status is below 300 here: with none at all the server was never heard, otherwise the
  // answer broke off while it was read.
  if (failed) {
    if (status == 0) return unreachable(failure);
    if (cancel.load(std::memory_order_relaxed)) return std::unexpected(AiError::cancelled());
    return std::unexpected(AiError::unreachable("stream read failed: " + failure));
  }
  // Reached after a normal end and after "[DONE]"; finish() still returns an error when the stream
  // ended before the answer did.
  return stream.finish();
}

}  // namespace tarvane::ai::providers
