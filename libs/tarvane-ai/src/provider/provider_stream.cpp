#include "provider/provider_stream.hpp"

#include <fmt/format.h>

#include <limits>

#include "tarvane/support/log.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::ai::providers {
namespace {

auto log() { return support::logger("tarvane_ai::provider"); }

// Whether every line of `text` is one an event stream may hold besides its
// data: blank, a comment, or an event, id or retry field.
bool only_stream_fields(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = text.find('\n', at);
    const std::string_view line =
        trim_ascii(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (!line.empty() && !line.starts_with(':') && !line.starts_with("event:") &&
        !line.starts_with("id:") && !line.starts_with("retry:")) {
      return false;
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return true;
}

const nlohmann::json* member(const nlohmann::json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

const std::string* string_member(const nlohmann::json& value, const char* key) {
  const auto* found = member(value, key);
  return found != nullptr && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

FinishReason finish_reason_from(std::string_view wire) {
  if (wire == "stop") return FinishReason::Stop;
  if (wire == "tool_calls") return FinishReason::ToolCalls;
  if (wire == "length") return FinishReason::Length;
  return FinishReason::Other;
}

// "[json.exception.parse_error.101] parse error at ..." without the bracketed tag.
std::string json_fault(const nlohmann::json::exception& error) {
  std::string_view text = error.what();
  if (text.starts_with('[')) {
    const auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

// The error a chunk reports in place of choices, as a text: its words, or
// the error itself when it has none.
std::string error_text(const nlohmann::json& chunk) {
  if (std::string words = reported_error_words(chunk); !words.empty()) return words;
  return chunk.at("error").dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// What is wrong with a data line whose payload does not read.
std::string unreadable_line(std::string_view payload, std::size_t max_depth,
                            const Redactor& redactor) {
  if (payload.empty()) return "part of it is an empty data line";
  if (json_nesting_exceeds(payload, max_depth))
    return fmt::format("part of it is nested deeper than {} levels", max_depth);
  return fmt::format("part of it is not JSON (\"{}\")", redactor.shown(payload));
}

// A fragment's piece of its call's arguments. The protocol sends them as JSON
// text; Hugging Face's text-generation-inference and llama.cpp's server with
// --tool-args-object send the object itself, which is taken as its text.
std::string arguments_text(const nlohmann::json& function) {
  if (const auto* text = string_member(function, "arguments")) return *text;
  const auto* object = member(function, "arguments");
  if (object == nullptr || !object->is_object()) return {};
  return object->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A stream that ends before the model finished its answer: what came may be
// half a text or a call short of its arguments, and is not the whole answer.
AiError cut_off() {
  return AiError::bad_response(
      "it was cut off: the connection closed before the model finished it");
}

// Whether the last line of a stream, which came without its line break, is a
// data line whose JSON stops before its end.
bool cut_short(std::string_view last) {
  if (last.ends_with('\r')) last.remove_suffix(1);
  if (!last.starts_with("data:")) return false;
  const std::string_view payload = trim_ascii(last.substr(5));
  return payload != "[DONE]" && !nlohmann::json::accept(payload);
}

}  // namespace

bool json_nesting_exceeds(std::string_view text, std::size_t max_depth) noexcept {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::string parse_json(std::string_view text, std::size_t max_depth, nlohmann::json& out) {
  if (json_nesting_exceeds(text, max_depth)) {
    return fmt::format("nested deeper than {} levels", max_depth);
  }
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    return json_fault(error);
  }
  return {};
}

AnswerStream::AnswerStream(const StreamLimits& limits, const Redactor& redactor,
                           const TextCallback& on_text, const std::atomic<bool>& cancel)
    : limits_(limits), redactor_(redactor), on_text_(on_text), cancel_(cancel) {}

std::expected<void, AiError> AnswerStream::feed(std::string_view bytes) {
  if (done_) return {};
  const auto too_long = [&] {
    return std::unexpected(AiError::bad_response(
        fmt::format("a line of it is longer than {} bytes", limits_.max_line_bytes)));
  };
  pending_.append(bytes);
  std::size_t start = 0;
  std::size_t from = scanned_;
  while (!done_) {
    const auto newline = pending_.find('\n', from);
    if (newline == std::string::npos) break;
    if (newline - start > limits_.max_line_bytes) return too_long();
    if (auto handled = line(std::string_view(pending_).substr(start, newline - start)); !handled) {
      return handled;
    }
    start = newline + 1;
    from = start;
  }
  if (done_) {
    pending_.clear();
    return {};
  }
  pending_.erase(0, start);
  scanned_ = pending_.size();
  if (pending_.size() > limits_.max_line_bytes) return too_long();
  return {};
}

std::expected<void, AiError> AnswerStream::line(std::string_view raw) {
  const bool readable = support::is_valid_utf8(raw);
  // The flag is looked at once per line, after it arrived and before it is examined.
  if (cancel_.load(std::memory_order_relaxed)) return std::unexpected(AiError::cancelled());
  if (!readable) return std::unexpected(AiError::bad_response("it is not UTF-8 text"));
  if (raw.ends_with('\r')) raw.remove_suffix(1);
  if (!raw.starts_with("data:")) {
    // Blank lines, comments and other fields; kept while no data line has come,
    // in case the whole body is one plain answer (see finish).
    if (!seen_data_) keep_plain(raw);
    return {};
  }
  if (!seen_data_) {
    seen_data_ = true;
    std::string().swap(plain_);
  }
  const std::string_view payload = trim_ascii(raw.substr(5));
  if (payload == "[DONE]") {
    done_ = true;
    return {};
  }
  nlohmann::json parsed;
  if (auto fault = parse_json(payload, limits_.max_json_depth, parsed); !fault.empty()) {
    log()->warn("chat answer line unreadable fault=\"{}\" line=\"{}\"", redactor_.shown(fault),
                redactor_.shown(raw));
    return std::unexpected(
        AiError::bad_response(unreadable_line(payload, limits_.max_json_depth, redactor_)));
  }
  return chunk(parsed);
}

std::expected<void, AiError> AnswerStream::append(std::string& to, std::string_view piece,
                                                  std::size_t limit, std::string_view what) {
  if (to.size() + piece.size() > limit) {
    return std::unexpected(
        AiError::bad_response(fmt::format("{} is longer than {} bytes", what, limit)));
  }
  if (answer_bytes_ + piece.size() > limits_.max_answer_bytes) {
    return std::unexpected(
        AiError::bad_response(fmt::format("it is longer than {} bytes", limits_.max_answer_bytes)));
  }
  answer_bytes_ += piece.size();
  to.append(piece);
  return {};
}

std::expected<void, AiError> AnswerStream::chunk(const nlohmann::json& chunk) {
  if (const auto* error = member(chunk, "error"); error != nullptr && !error->is_null()) {
    log()->warn(
        "chat answer reported an error error={}",
        redactor_.shown(error->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    return std::unexpected(AiError::reported(redactor_.shown(error_text(chunk))));
  }
  const auto* choices = member(chunk, "choices");
  if (choices == nullptr || !choices->is_array() || choices->empty()) return {};
  const nlohmann::json& choice = choices->front();

  if (const auto* reason = string_member(choice, "finish_reason")) {
    finish_reason_ = finish_reason_from(*reason);
    // Null, or an empty text, until the last chunk: only a reason ends the answer.
    if (!reason->empty()) finished_ = true;
  }
  static const nlohmann::json kNull;
  const auto* delta_member = member(choice, "delta");
  const nlohmann::json& delta = delta_member != nullptr ? *delta_member : kNull;

  if (const auto* piece = string_member(delta, "content"); piece != nullptr && !piece->empty()) {
    if (auto added = append(content_, *piece, std::numeric_limits<std::size_t>::max(), "its text");
        !added) {
      return added;
    }
    on_text_(*piece);
  }

  const auto* fragments = member(delta, "tool_calls");
  if (fragments == nullptr || !fragments->is_array()) return {};
  bool first_in_chunk = true;
  for (const auto& fragment : *fragments) {
    const auto* wire_index = member(fragment, "index");
    const std::uint64_t index =
        wire_index != nullptr && wire_index->is_number_unsigned()
            ? wire_index->get<std::uint64_t>()
            : unnumbered_call(string_member(fragment, "id"), first_in_chunk);
    first_in_chunk = false;
    if (index >= limits_.max_tool_calls) {
      return std::unexpected(AiError::bad_response(fmt::format(
          "it makes more tool calls than the {} one answer may make (one is numbered {})",
          limits_.max_tool_calls, index)));
    }
    if (calls_.size() <= index) calls_.resize(static_cast<std::size_t>(index) + 1);
    last_call_ = static_cast<std::size_t>(index);
    PartialToolCall& call = calls_[last_call_];
    const std::string what = fmt::format("tool call {}", index);
    if (const auto* id = string_member(fragment, "id")) {
      if (call.opening_id.empty()) call.opening_id = *id;
      if (auto added = append(call.id, *id, limits_.max_argument_bytes, what + "'s id"); !added) {
        return added;
      }
    }
    const auto* function = member(fragment, "function");
    if (function == nullptr) continue;
    if (const auto* name = string_member(*function, "name")) {
      if (auto added = append(call.name, *name, limits_.max_argument_bytes, what + "'s name");
          !added) {
        return added;
      }
    }
    if (auto added = append(call.arguments, arguments_text(*function), limits_.max_argument_bytes,
                            what + "'s arguments");
        !added) {
      return added;
    }
  }
  return {};
}

std::uint64_t AnswerStream::unnumbered_call(const std::string* id, bool first_in_chunk) const {
  // Services that leave the index out (some versions of Ollama, Gemini's
  // compatible endpoint, some proxies) send each call whole, with an id of its
  // own, one call per element: a fragment that brings another id than its call
  // began with, or a second element of one chunk, is the next call.
  if (calls_.empty()) return 0;
  const PartialToolCall& last = calls_[last_call_];
  const bool other_id =
      id != nullptr && !id->empty() && !last.opening_id.empty() && *id != last.opening_id;
  return other_id || !first_in_chunk ? calls_.size() : last_call_;
}

void AnswerStream::keep_plain(std::string_view raw) {
  if (plain_cut_) return;
  if (plain_.size() + raw.size() + 1 > limits_.max_answer_bytes) {
    plain_cut_ = true;
    std::string().swap(plain_);
    return;
  }
  plain_.append(raw);
  plain_.push_back('\n');
}

// A service that ignores "stream" (SGLang did when tools were offered) answers
// with one chat-completion document: its first choice's message is read as the
// one delta of the answer. A stream that carried no data (only comments, say)
// gives an empty turn. Any other body is no chat answer, and is said so: a web
// page, above all, is what an address of a service's web site gives, not of
// its API, and an empty turn would end the run without a word.
std::expected<void, AiError> AnswerStream::plain_answer() {
  nlohmann::json document;
  if (plain_cut_ || !parse_json(trim_ascii(plain_), limits_.max_json_depth, document).empty() ||
      !document.is_object()) {
    if (!plain_cut_ && only_stream_fields(plain_)) return {};
    if (plain_cut_) {
      return std::unexpected(AiError::bad_response(
          fmt::format("it is no chat answer: it is longer than {} bytes and holds no data line",
                      limits_.max_answer_bytes)));
    }
    if (is_html_page("", plain_)) {
      return std::unexpected(AiError::bad_response(fmt::format(
          "it is a web page (\"{}\"), not a chat answer; base_url should be the address of the "
          "service's API, which usually ends in /v1",
          redactor_.shown(html_page_text(plain_)))));
    }
    return std::unexpected(AiError::bad_response(
        fmt::format("it is no chat answer (\"{}\")", redactor_.shown(trim_ascii(plain_)))));
  }
  // A document that is neither a chat completion nor an error (another
  // endpoint's answer, say) is no chat answer either.
  if (member(document, "error") == nullptr && member(document, "choices") == nullptr) {
    return std::unexpected(AiError::bad_response(
        fmt::format("it is no chat answer (\"{}\")", redactor_.shown(trim_ascii(plain_)))));
  }
  nlohmann::json as_chunk = nlohmann::json::object();
  if (const auto* error = member(document, "error")) as_chunk["error"] = *error;
  if (const auto* choices = member(document, "choices");
      choices != nullptr && choices->is_array() && !choices->empty()) {
    const nlohmann::json& choice = choices->front();
    nlohmann::json delta = nlohmann::json::object();
    if (const auto* message = member(choice, "message")) delta["delta"] = *message;
    if (const auto* reason = member(choice, "finish_reason")) delta["finish_reason"] = *reason;
    as_chunk["choices"] = nlohmann::json::array({std::move(delta)});
  }
  return chunk(as_chunk);
}

std::expected<ChatTurn, AiError> AnswerStream::finish() {
  if (!done_ && !pending_.empty()) {
    std::string last = std::move(pending_);
    pending_.clear();
    // A last line without its line break is read: some services leave it out.
    // One that does not read, when nothing said the answer was finished, is a
    // line the connection cut in the middle, and is said as the cut it is.
    if (!finished_ && cut_short(last)) return std::unexpected(cut_off());
    if (auto handled = line(last); !handled) return std::unexpected(std::move(handled.error()));
  }
  if (!seen_data_ && (plain_cut_ || !plain_.empty())) {
    if (auto read = plain_answer(); !read) return std::unexpected(std::move(read.error()));
  }
  // A stream ends with a finish reason, "[DONE]" or both (some services leave
  // "[DONE]" out). One that ends with neither was cut off by the connection
  // closing: what came may be half a text or a call short of its arguments,
  // or miss the calls still to come, and must not read as the whole answer.
  if (seen_data_ && !done_ && !finished_) return std::unexpected(cut_off());
  ChatTurn turn;
  turn.content = std::move(content_);
  turn.tool_calls.reserve(calls_.size());
  for (auto& call : calls_) {
    const std::string_view text = trim_ascii(call.arguments);
    nlohmann::json arguments = nlohmann::json::object();
    std::string unreadable;
    if (!text.empty()) {
      if (auto fault = parse_json(text, limits_.max_json_depth, arguments); !fault.empty()) {
        arguments = nlohmann::json::object();
        unreadable = redactor_.shown(fault);
      }
    }
    turn.tool_calls.push_back(
        {std::move(call.id), std::move(call.name), std::move(arguments), std::move(unreadable)});
  }
  turn.finish_reason = finish_reason_;
  if (turn.finish_reason == FinishReason::Other && !turn.tool_calls.empty()) {
    turn.finish_reason = FinishReason::ToolCalls;
  }
  return turn;
}

}  // namespace tarvane::ai::providers
