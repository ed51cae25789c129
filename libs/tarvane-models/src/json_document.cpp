#include "json_document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "json_document_builder.hpp"
#include "json_events.hpp"
#include "json_pieces.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::models::detail {

Value::const_iterator Value::find(std::string_view name) const {
  if (type_ != Type::Object) return end();
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (kids_[i].named(name)) return const_iterator(kids_ + i);
  }
  return end();
}

namespace {

// Values and text are kept in chunks of at least these sizes.
constexpr std::size_t kChunkValues = 16384;
constexpr std::size_t kChunkBytes = 256 * 1024;

}  // namespace

Value* Document::values(std::size_t count) {
  if (chunks_.empty() || chunks_.back().size - chunks_.back().used < count) {
    const std::size_t size = std::max(count, kChunkValues);
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<Value[]>(size), 0, size});
  }
  Chunk& chunk = chunks_.back();
  Value* out = chunk.values.get() + chunk.used;
  chunk.used += count;
  return out;
}

void Document::adopt(Document&& other) {
  std::move(other.chunks_.begin(), other.chunks_.end(), std::back_inserter(chunks_));
  std::move(other.texts_.begin(), other.texts_.end(), std::back_inserter(texts_));
  other.chunks_.clear();
  other.texts_.clear();
  other.root_ = nullptr;
}

const char* Document::keep(std::string_view text) {
  if (text.empty()) return "";
  if (texts_.empty() || texts_.back().size - texts_.back().used < text.size()) {
    const std::size_t size = std::max(text.size(), kChunkBytes);
    texts_.push_back(TextChunk{std::make_unique_for_overwrite<char[]>(size), 0, size});
  }
  TextChunk& chunk = texts_.back();
  char* out = chunk.bytes.get() + chunk.used;
  std::memcpy(out, text.data(), text.size());
  chunk.used += text.size();
  return out;
}

const Value& Document::with_member(const Value& object, std::string_view name, Value value) {
  return DocumentBuilder::with_member(*this, object, name, value);
}

namespace {

// Line and column (1-based) of a byte offset, for messages.
std::pair<std::size_t, std::size_t> line_column(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

// Refuses a byte-order mark (which nlohmann's parser skips) and nesting of
// kMaxNesting levels or more, in the words the user reads for them.
std::expected<void, std::string> pre_scan(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF"))
    return std::unexpected("byte-order mark is not allowed at line 1 column 1");
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth >= static_cast<int>(kMaxNesting)) {
        auto [line, col] = line_column(text, i);
        return std::unexpected(
            fmt::format("recursion limit exceeded at line {} column {}", line, col));
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {};
}

// nlohmann's message quotes the whole token it was reading, which for a
// string left open in a long file is the rest of the file: a refusal of
// millions of characters that neither the error box nor a terminal can show.
// A long token keeps its start and its end, cut between UTF-8 characters.
void shorten_last_read(std::string& message) {
  constexpr std::string_view kOpening = "; last read: '";
  constexpr std::size_t kKept = 40;
  const std::size_t opening = message.find(kOpening);
  if (opening == std::string::npos) return;
  const std::size_t from = opening + kOpening.size();
  std::size_t to = message.rfind("'; expected ");
  if (to == std::string::npos || to < from) to = message.size() - 1;
  if (message[to] != '\'' || to - from <= 3 * kKept) return;
  const auto character_start = [&](std::size_t i) {
    while (i > from && (static_cast<unsigned char>(message[i]) & 0xC0) == 0x80) --i;
    return i;
  };
  const std::size_t head_end = character_start(from + kKept);
  const std::size_t tail_start = character_start(to - kKept);
  message.replace(head_end, tail_start - head_end, "…");
}

// Why nlohmann's parser refuses a text, in its words; its SAX reading keeps
// no tree. Empty for a text it takes.
class WhyNotJson : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    message = e.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    if (auto pos = message.find("] ");
        message.starts_with("[json.exception") && pos != std::string::npos)
      message.erase(0, pos + 2);
    shorten_last_read(message);
    return false;
  }

  std::string message;
};

}  // namespace

namespace {

std::expected<std::unique_ptr<Document>, std::string> read_document(
    std::string_view text, std::span<const std::size_t> starts, ItemPieces::Wait started) {
  {
    auto document = std::make_unique<Document>();
    ItemPieces pieces(text, starts, started);
    bool utf8 = support::is_valid_utf8(std::string_view(
        text.data(), static_cast<std::size_t>(pieces.own_part_end() - text.data())));
    bool read = false;
    if (utf8) {
      DocumentBuilder builder(*document, text);
      builder.read_ahead(pieces);
      read = read_json_events(text, builder) && builder.finish();
      utf8 = pieces.later_parts_utf8();
    }
    if (!utf8) return std::unexpected("stream did not contain valid UTF-8");
    if (read) {
      pieces.give_storage(*document);
      return document;
    }
  }
  // Why the text is refused: a byte-order mark or deep nesting, said here,
  // or nlohmann's parser's message for a text that is not JSON.
  if (auto ok = pre_scan(text); !ok) return std::unexpected(std::move(ok.error()));
  WhyNotJson why;
  nlohmann::json::sax_parse(text.begin(), text.end(), &why);
  // What that parser takes the event reader refuses only past the 32-bit
  // counts of a document (a text or a record of 4 GiB).
  if (why.message.empty()) return std::unexpected(std::string("the text is too large"));
  return std::unexpected(std::move(why.message));
}

}  // namespace

std::expected<std::unique_ptr<Document>, std::string> read_json_document(std::string_view text) {
  return read_document(text, ItemPieces::starts_for(text), ItemPieces::Wait::No);
}

std::expected<std::unique_ptr<Document>, std::string> read_json_document_in_pieces(
    std::string_view text, std::span<const std::size_t> starts) {
  return read_document(text, starts, ItemPieces::Wait::ForThreads);
}

}  // namespace tarvane::models::detail
