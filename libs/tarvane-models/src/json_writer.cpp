#include "json_writer.hpp"

#include <charconv>
#include <cmath>

#include "float_format.hpp"

namespace tarvane::models::detail {

void JsonWriter::newline_indent(std::size_t depth) {
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

void JsonWriter::item() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) out_ += ',';
  empty_.back() = false;
  newline_indent(empty_.size());
}

void JsonWriter::open(char c) {
  item();
  out_ += c;
  empty_.push_back(true);
}

void JsonWriter::close(char c) {
  const bool was_empty = empty_.back();
  empty_.pop_back();
  if (!was_empty) newline_indent(empty_.size());
  out_ += c;
}

void JsonWriter::key(std::string_view name) {
  item();
  write_string(name);
  out_ += ": ";
  after_key_ = true;
}

void JsonWriter::null() {
  item();
  out_ += "null";
}

void JsonWriter::boolean(bool v) {
  item();
  out_ += v ? "true" : "false";
}

void JsonWriter::integer(std::int64_t v) {
  item();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void JsonWriter::unsigned_integer(std::uint64_t v) {
  item();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void JsonWriter::number(float v) {
  item();
  if (!std::isfinite(v)) {
    non_finite_ = true;
    out_ += "null";
    return;
  }
  append_file_float(out_, v);
}

void JsonWriter::string(std::string_view s) {
  item();
  write_string(s);
}

void JsonWriter::write_string(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out_.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\t': out_ += "\\t"; break;
      case '\n': out_ += "\\n"; break;
      case '\f': out_ += "\\f"; break;
      case '\r': out_ += "\\r"; break;
      default:
        out_ += "\\u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 0xf];
    }
  }
  out_.append(s.data() + run, s.size() - run);
  out_ += '"';
}

}  // namespace tarvane::models::detail
