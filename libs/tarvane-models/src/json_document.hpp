#pragma once
// A JSON document held as blocks of nodes, for the project file's
// decoders (project_decode.cpp), which read it as they would a tree of
// nlohmann::json values: the same calls (is_object(), find(), size(),
// operator[], get<T>(), iteration), the same numbers (a number without a sign
// is unsigned, one with a minus sign signed) and the same objects (a member
// given twice keeps its last value). A long project's nlohmann tree costs
// more to build and to free than the parsing itself (a node and a string of
// its own for every value and key); this one is a block of nodes per array
// or object and a few large blocks of text.
//
// read_json_document() reads the text in one pass with the event reader
// (json_events.hpp), a long text's later pieces on other threads at the
// same time (json_pieces.hpp): the only reader of the project file. It takes
// every text nlohmann's parser takes, as that parser reads it, and for a
// text it refuses nlohmann's parser only says why.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::models::detail {

// Arrays and objects nested this deep are refused ("recursion limit
// exceeded" at the place). The writer nests 15 levels at most; a file nested
// far deeper holds what no edit made.
inline constexpr std::size_t kMaxNesting = 32;

class Value {
 public:
  enum class Type : std::uint8_t { Null, Boolean, Signed, Unsigned, Float, String, Array, Object };

  Value() = default;
  static Value unsigned_number(std::uint64_t v) {
    Value out;
    out.type_ = Type::Unsigned;
    out.u_ = v;
    return out;
  }

  [[nodiscard]] Type type() const { return type_; }
  [[nodiscard]] bool is_null() const { return type_ == Type::Null; }
  [[nodiscard]] bool is_boolean() const { return type_ == Type::Boolean; }
  [[nodiscard]] bool is_number() const {
    return type_ == Type::Signed || type_ == Type::Unsigned || type_ == Type::Float;
  }
  [[nodiscard]] bool is_number_integer() const {
    return type_ == Type::Signed || type_ == Type::Unsigned;
  }
  [[nodiscard]] bool is_number_unsigned() const { return type_ == Type::Unsigned; }
  [[nodiscard]] bool is_number_float() const { return type_ == Type::Float; }
  [[nodiscard]] bool is_string() const { return type_ == Type::String; }
  [[nodiscard]] bool is_array() const { return type_ == Type::Array; }
  [[nodiscard]] bool is_object() const { return type_ == Type::Object; }

  // Elements of an array, members of an object; 0 for null, 1 for any other.
  [[nodiscard]] std::size_t size() const {
    if (type_ == Type::Array || type_ == Type::Object) return count_;
    return type_ == Type::Null ? 0 : 1;
  }
  [[nodiscard]] bool empty() const { return size() == 0; }

  // An array's element or an object's member (in the file's order).
  [[nodiscard]] const Value& operator[](std::size_t i) const { return kids_[i]; }

  // Iteration over an array's elements or an object's members (key() the
  // member's name, value() or * the member).
  class const_iterator {
   public:
    explicit const_iterator(const Value* at) : at_(at) {}
    [[nodiscard]] std::string_view key() const { return at_->name(); }
    [[nodiscard]] const Value& value() const { return *at_; }
    const Value& operator*() const { return *at_; }
    const Value* operator->() const { return at_; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    friend bool operator==(const_iterator, const_iterator) = default;

   private:
    const Value* at_;
  };
  [[nodiscard]] const_iterator begin() const {
    return const_iterator(is_container() ? kids_ : this);
  }
  [[nodiscard]] const_iterator end() const {
    return const_iterator(is_container() ? kids_ + count_ : this);
  }
  // The member of this name, or end().
  [[nodiscard]] const_iterator find(std::string_view name) const;
  [[nodiscard]] bool contains(std::string_view name) const {
    return is_object() && find(name) != end();
  }

  // An object member's name, and whether it is `other` (the length and the
  // first byte first: most names of a record differ in one of them).
  [[nodiscard]] std::string_view name() const { return {key_, key_size_}; }
  [[nodiscard]] bool named(std::string_view other) const {
    return key_size_ == other.size() &&
           (key_size_ == 0 || (key_[0] == other[0] && std::memcmp(key_, other.data(), key_size_) == 0));
  }

  // A string's text (empty for any other).
  [[nodiscard]] std::string_view text() const {
    return type_ == Type::String ? std::string_view(text_, count_) : std::string_view();
  }
  template <class T>
  [[nodiscard]] T get() const;

 private:
  friend class DocumentBuilder;
  [[nodiscard]] bool is_container() const { return type_ == Type::Array || type_ == Type::Object; }

  Type type_ = Type::Null;
  std::uint32_t count_ = 0;     // elements or members; a string's length
  std::uint32_t key_size_ = 0;  // a member's name
  const char* key_ = nullptr;
  union {
    bool b_;
    std::int64_t i_;
    std::uint64_t u_ = 0;
    double d_;
    const char* text_;
    const Value* kids_;  // an array's elements or an object's members, together
  };
};

template <>
inline bool Value::get<bool>() const {
  return type_ == Type::Boolean && b_;
}
template <>
inline std::uint64_t Value::get<std::uint64_t>() const {
  switch (type_) {
    case Type::Unsigned:
      return u_;
    case Type::Signed:
      return static_cast<std::uint64_t>(i_);
    case Type::Float:
      return static_cast<std::uint64_t>(d_);
    default:
      return 0;
  }
}
template <>
inline std::int64_t Value::get<std::int64_t>() const {
  switch (type_) {
    case Type::Unsigned:
      return static_cast<std::int64_t>(u_);
    case Type::Signed:
      return i_;
    case Type::Float:
      return static_cast<std::int64_t>(d_);
    default:
      return 0;
  }
}
template <>
inline double Value::get<double>() const {
  switch (type_) {
    case Type::Unsigned:
      return static_cast<double>(u_);
    case Type::Signed:
      return static_cast<double>(i_);
    case Type::Float:
      return d_;
    default:
      return 0;
  }
}
template <>
inline std::string Value::get<std::string>() const {
  return std::string(text());
}

// A whole document: its root value and the storage of every node and text.
class Document {
 public:
  [[nodiscard]] const Value& root() const { return *root_; }

  // A copy of `object` with the member `name` set to `value` (in place of
  // the one it has, or added), kept as long as the document.
  [[nodiscard]] const Value& with_member(const Value& object, std::string_view name, Value value);
  // Keeps the storage of `other` (which this document's values point into)
  // as long as this document; `other` is left empty.
  void adopt(Document&& other);

 private:
  friend class DocumentBuilder;
  // Room for `count` values side by side, and for `size` bytes of text.
  Value* values(std::size_t count);
  const char* keep(std::string_view text);

  struct Chunk {
    std::unique_ptr<Value[]> values;
    std::size_t used = 0;
    std::size_t size = 0;
  };
  struct TextChunk {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
    std::size_t size = 0;
  };
  std::vector<Chunk> chunks_;
  std::vector<TextChunk> texts_;
  const Value* root_ = nullptr;
};

// The document the text holds, or why it is not one: not UTF-8, a
// byte-order mark, nesting of kMaxNesting levels (with its line and column),
// or nlohmann's message for a text that is not JSON (its "[json.exception...] "
// prefix dropped). The document may point into the text: it is read while
// the text is kept.
// A long text is read on several threads (json_pieces.hpp).
[[nodiscard]] std::expected<std::unique_ptr<Document>, std::string> read_json_document(
    std::string_view text);
// As read_json_document, its later pieces read ahead from the offsets
// `starts` on (ascending), each by its own thread, wherever the text is cut:
// the same document, or the same refusal.
[[nodiscard]] std::expected<std::unique_ptr<Document>, std::string> read_json_document_in_pieces(
    std::string_view text, std::span<const std::size_t> starts);

}  // namespace tarvane::models::detail
