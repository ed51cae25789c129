#pragma once
// The sink of json_events.hpp that builds a Document (json_document.hpp), and
// the splice of the items that other threads read ahead (json_pieces.hpp).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json_document.hpp"

namespace tarvane::models::detail {

class ItemPieces;

// Builds a document from the events of a JSON text (the sink of
// json_events.hpp): the values of every open array or object wait on one
// stack and move into a block of their own when it closes.
class DocumentBuilder {
 public:
  // `source`: the text the events come from, whose strings the document
  // may point into rather than copy.
  explicit DocumentBuilder(Document& document, std::string_view source = {})
      : document_(document), source_(source), watch_(source.data() + source.size()) {
    pending_.reserve(256);
  }

  // ---- items read ahead ----
  // Takes the items `pieces` read ahead (kept while this builder reads)
  // where the reading reaches them.
  void read_ahead(ItemPieces& pieces);
  // The reader asks items_from() at an array's item at or past this place.
  [[nodiscard]] const char* next_items() const { return watch_; }
  // The items read ahead from `at`, an array's item, on: put on the stack
  // as if read here, and where the last of them ends; nullptr when none
  // was read from there (the reader reads on itself).
  [[nodiscard]] const char* items_from(const char* at);

  // ---- what a piece read ----
  // The first `count` values read at the outermost level (a piece's items),
  // taken away with all else on the stack; and the deepest nesting opened
  // since the last take (a container at the outermost level is 1 deep).
  [[nodiscard]] std::vector<Value> take_values(std::size_t count) {
    std::vector<Value> out(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    pending_.clear();
    open_.clear();
    key_ = nullptr;
    key_size_ = 0;
    return out;
  }
  [[nodiscard]] std::size_t take_depth() { return std::exchange(deepest_, 0); }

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
    deepest_ = std::max(deepest_, open_.size() + 1);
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
  ItemPieces* pieces_ = nullptr;
  const char* watch_;  // past the text while nothing is read ahead
  std::size_t deepest_ = 0;
};

}  // namespace tarvane::models::detail
