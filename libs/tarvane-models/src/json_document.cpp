#include "json_document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "json_events.hpp"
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

// Builds a document from the events of a JSON text (the sink of
// json_events.hpp): the values of every open array or object wait on one
// stack and move into a block of their own when it closes.
class DocumentBuilder {
 public:
  // `source`: the text the events come from, whose strings the document
  // may point into rather than copy.
  explicit DocumentBuilder(Document& document, std::string_view source = {})
      : document_(document), source_(source) {
    pending_.reserve(256);
  }

  bool null() { return put(Value{}); }
  bool boolean(bool v) {
    Value out;
    out.type_ = Value::Type::Boolean;
    out.b_ = v;
    return put(out);
  }
  bool number_integer(std::int64_t v) {
    Value out;
    out.type_ = Value::Type::Signed;
    out.i_ = v;
    return put(out);
  }
  bool number_unsigned(std::uint64_t v) { return put(Value::unsigned_number(v)); }
  bool number_float(double v, const std::string&) {
    Value out;
    out.type_ = Value::Type::Float;
    out.d_ = v;
    return put(out);
  }
  bool string(std::string_view v) {
    if (v.size() > UINT32_MAX) return false;
    Value out;
    out.type_ = Value::Type::String;
    out.count_ = static_cast<std::uint32_t>(v.size());
    out.text_ = kept(v);
    return put(out);
  }
  bool key(std::string_view k) {
    if (k.size() > UINT32_MAX) return false;
    key_ = kept(k);
    key_size_ = static_cast<std::uint32_t>(k.size());
    return true;
  }
  bool start_object(std::size_t = 0) { return open(); }
  bool start_array(std::size_t = 0) { return open(); }
  bool end_object() { return close(Value::Type::Object); }
  bool end_array() { return close(Value::Type::Array); }

  // The root, once the text has been read whole.
  bool finish() {
    if (!open_.empty() || pending_.size() != 1) return false;
    Value* root = document_.values(1);
    *root = pending_.front();
    document_.root_ = root;
    return true;
  }

  // A copy of `object` with member `name` set to `value`.
  static const Value& with_member(Document& document, const Value& object, std::string_view name,
                                  Value value) {
    value.key_ = document.keep(name);
    value.key_size_ = static_cast<std::uint32_t>(name.size());
    const auto at = object.find(name);
    const std::size_t count = object.count_ + (at == object.end() ? 1 : 0);
    Value* kids = document.values(count);
    std::copy(object.kids_, object.kids_ + object.count_, kids);
    if (at == object.end()) {
      kids[object.count_] = value;
    } else {
      kids[&*at - object.kids_] = value;
    }
    Value* out = document.values(1);
    *out = object;
    out->kids_ = kids;
    out->count_ = static_cast<std::uint32_t>(count);
    return *out;
  }

 private:
  // Where the document finds `text`: in the source when it is there.
  const char* kept(std::string_view text) {
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    const auto from = reinterpret_cast<std::uintptr_t>(source_.data());
    if (!source_.empty() && at >= from && at + text.size() <= from + source_.size())
      return text.data();
    return document_.keep(text);
  }

  bool put(Value v) {
    v.key_ = key_;
    v.key_size_ = key_size_;
    key_ = nullptr;
    key_size_ = 0;
    pending_.push_back(v);
    return true;
  }

  bool open() {
    if (open_.size() + 1 >= kMaxNesting) return false;
    open_.push_back(Open{pending_.size(), key_, key_size_});
    key_ = nullptr;
    key_size_ = 0;
    return true;
  }

  bool close(Value::Type type) {
    const Open o = open_.back();
    open_.pop_back();
    if (type == Value::Type::Object) keep_last_of_each_name(o.first);
    const std::size_t count = pending_.size() - o.first;
    if (count > UINT32_MAX) return false;
    Value* kids = document_.values(count);
    std::copy(pending_.begin() + static_cast<std::ptrdiff_t>(o.first), pending_.end(), kids);
    pending_.resize(o.first);
    Value out;
    out.type_ = type;
    out.count_ = static_cast<std::uint32_t>(count);
    out.kids_ = kids;
    out.key_ = o.key;
    out.key_size_ = o.key_size;
    pending_.push_back(out);
    return true;
  }

  // An object's members from `first` on the stack, each name once with the
  // value it was given last, as nlohmann's objects keep them.
  void keep_last_of_each_name(std::size_t first) {
    const std::size_t count = pending_.size() - first;
    bool twice = false;
    if (count <= 16) {
      for (std::size_t i = first; i < pending_.size() && !twice; ++i) {
        for (std::size_t k = i + 1; k < pending_.size(); ++k) {
          if (pending_[i].named(pending_[k].name())) {
            twice = true;
            break;
          }
        }
      }
    } else {
      std::unordered_map<std::string_view, std::size_t> seen;
      for (std::size_t i = first; i < pending_.size() && !twice; ++i)
        twice = !seen.emplace(pending_[i].name(), i).second;
    }
    if (!twice) return;
    std::unordered_map<std::string_view, std::size_t> last;
    for (std::size_t i = first; i < pending_.size(); ++i) last[pending_[i].name()] = i;
    std::size_t out = first;
    for (std::size_t i = first; i < pending_.size(); ++i) {
      if (last[pending_[i].name()] == i) pending_[out++] = pending_[i];
    }
    pending_.resize(out);
  }

  struct Open {
    std::size_t first;  // where its values start on the stack
    const char* key;    // its own name in the object around it
    std::uint32_t key_size;
  };
  Document& document_;
  std::string_view source_;
  std::vector<Value> pending_;
  std::vector<Open> open_;
  const char* key_ = nullptr;
  std::uint32_t key_size_ = 0;
};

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
    return false;
  }

  std::string message;
};

}  // namespace

std::expected<std::unique_ptr<Document>, std::string> read_json_document(std::string_view text) {
  if (!support::is_valid_utf8(text)) return std::unexpected("stream did not contain valid UTF-8");
  {
    auto document = std::make_unique<Document>();
    DocumentBuilder builder(*document, text);
    if (read_json_events(text, builder) && builder.finish()) return document;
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

}  // namespace tarvane::models::detail
