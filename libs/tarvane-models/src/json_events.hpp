#pragma once
// A JSON text read as a stream of events for a reader of the shape of
// nlohmann's SAX interface (null, boolean, number_integer, number_unsigned,
// number_float, string, start_object, key, end_object, start_array,
// end_array; strings and keys as views, into the text itself where they hold
// no escape), in one pass over the bytes and without a tree.
//
// nlohmann's own parser costs some 50 instructions a byte, keeping every
// byte of the current token for its error messages; the project file of a
// long timeline is megabytes, read every time it is opened. This reader
// keeps nothing for messages: it reads the JSON grammar (RFC 8259) strictly
// and gives the very events nlohmann's parser would give for the same text
// (an integer past the 64-bit range a double, a number below the smallest
// double a zero of its sign), and it refuses every text that parser refuses
// (a syntax error, a number past the largest double, a lone surrogate in an
// escape, a control character in a string...): it stops and says so, and the
// caller asks nlohmann's parser why, for its message.
//
// The text must be valid UTF-8 (checked beforehand); the reader does not
// look inside multi-byte sequences.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvane::models::detail {

template <class Sink>
class JsonEvents {
 public:
  JsonEvents(std::string_view text, Sink& sink) : p_(text.data()), end_(text.data() + text.size()), sink_(sink) {}

  // Reads the whole text: false when the sink refused an event or the text
  // is not one the reader takes. A NUL byte after the value ends the text,
  // as it does for nlohmann's parser: a file whose end was padded with zeros
  // (as a crash can leave one) opens.
  [[nodiscard]] bool read() {
    space();
    if (!value()) return false;
    space();
    return p_ == end_ || *p_ == '\0';
  }

  // Reads the items of an array from the one the text starts with on (the
  // array's start and its earlier items lie before the text), up to its end,
  // the first item at or past `until`, or the first it cannot read: how many
  // it read, and where the last of them ends.
  struct Items {
    std::size_t count = 0;
    const char* end = nullptr;
  };
  [[nodiscard]] Items items(const char* until) {
    Items out{0, p_};
    for (;;) {
      if (!value()) return out;
      ++out.count;
      out.end = p_;
      space();
      if (p_ == end_ || *p_ != ',') return out;
      ++p_;
      space();
      if (p_ >= until) return out;
    }
  }

 private:
  void space() {
    for (;;) {
      // The writer indents with runs of spaces: eight at a time.
      while (end_ - p_ >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p_, 8);
        if (word != 0x2020202020202020ULL) break;
        p_ += 8;
      }
      if (p_ == end_ || !(*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) return;
      ++p_;
    }
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  // Values nest by recursion; the sink refuses a depth it does not read.
  bool value() {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object();
      case '[': return array();
      case '"': return string() && sink_.string(view_);
      case 't': return literal("true") && sink_.boolean(true);
      case 'f': return literal("false") && sink_.boolean(false);
      case 'n': return literal("null") && sink_.null();
      default: return number();
    }
  }

  bool object() {
    ++p_;
    return sink_.start_object(std::size_t(-1)) && sequence('}', [this] {
             if (p_ == end_ || *p_ != '"' || !string() || !sink_.key(view_)) return false;
             space();
             if (p_ == end_ || *p_ != ':') return false;
             ++p_;
             space();
             return value();
           }) && sink_.end_object();
  }

  bool array() {
    ++p_;
    return sink_.start_array(std::size_t(-1)) && sequence(']', [this] { return item(); }) &&
           sink_.end_array();
  }

  // An array's item, or the items from it on that the sink has read ahead.
  bool item() {
    if constexpr (requires(Sink & s) { s.items_from(p_); }) {
      if (p_ >= sink_.next_items()) [[unlikely]] {
        if (const char* after = sink_.items_from(p_)) {
          p_ = after;
          return true;
        }
      }
    }
    return value();
  }

  // The items of an object or array up to its `close`, comma-separated.
  template <class Item>
  bool sequence(char close, const Item& item) {
    space();
    if (p_ != end_ && *p_ == close) {
      ++p_;
      return true;
    }
    for (;;) {
      if (!item()) return false;
      space();
      if (p_ == end_) return false;
      if (*p_ == close) {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      space();
    }
  }

  // A string into view_, its escapes undone (into text_ when it has any).
  bool string() {
    ++p_;
    const char* first = p_;
    while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
    if (p_ != end_ && *p_ == '"') {
      view_ = std::string_view(first, static_cast<std::size_t>(p_ - first));
      ++p_;
      return true;
    }
    text_.assign(first, p_);
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
      text_.append(run, p_);
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      if (*p_ == '"') {
        ++p_;
        view_ = text_;
        return true;
      }
      if (++p_ == end_) return false;
      switch (*p_++) {
        case '"': text_ += '"'; break;
        case '\\': text_ += '\\'; break;
        case '/': text_ += '/'; break;
        case 'b': text_ += '\b'; break;
        case 'f': text_ += '\f'; break;
        case 'n': text_ += '\n'; break;
        case 'r': text_ += '\r'; break;
        case 't': text_ += '\t'; break;
        case 'u':
          if (!escaped_code_point()) return false;
          break;
        default: return false;
      }
    }
  }

  // \uXXXX (after the "\u"), a surrogate pair as one code point, in UTF-8.
  bool escaped_code_point() {
    std::uint32_t c = 0;
    if (!hex4(c)) return false;
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    if (c < 0x80) {
      text_ += static_cast<char>(c);
    } else if (c < 0x800) {
      text_ += static_cast<char>(0xC0 | (c >> 6));
      text_ += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text_ += static_cast<char>(0xE0 | (c >> 12));
      text_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text_ += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text_ += static_cast<char>(0xF0 | (c >> 18));
      text_ += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text_ += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
  }

  bool hex4(std::uint32_t& out) {
    if (end_ - p_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char h = *p_++;
      out <<= 4;
      if (h >= '0' && h <= '9') {
        out |= static_cast<std::uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        out |= static_cast<std::uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        out |= static_cast<std::uint32_t>(h - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? : an integer as nlohmann
  // gives it (with a sign Signed, else Unsigned), the rest as a double.
  bool number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    const char* integer_end = p_;
    bool fraction = false;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
      fraction = true;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
      fraction = true;
    }
    if (!fraction) {
      std::uint64_t magnitude = 0;
      const auto [at, error] = std::from_chars(start + (negative ? 1 : 0), integer_end, magnitude);
      if (error == std::errc() && at == integer_end) {
        if (!negative) return sink_.number_unsigned(magnitude);
        if (magnitude <= std::uint64_t{1} << 63)
          return sink_.number_integer(static_cast<std::int64_t>(0 - magnitude));
      }
      // Past the 64-bit range an integer is a double, as nlohmann reads it.
    }
    double d = 0;
    const auto [at, error] = std::from_chars(start, p_, d);
    if (at != p_) return false;
    // Below the smallest double nlohmann's parser (strtod) gives a zero;
    // past the largest it refuses the text.
    if (error == std::errc::result_out_of_range && !past_largest(start, p_))
      return sink_.number_float(negative ? -0.0 : 0.0, empty_);
    if (error != std::errc() || !(d - d == 0)) return false;
    return sink_.number_float(d, empty_);
  }

  // Whether a number too far from 1 for a double (either way) is past the
  // largest one rather than below the smallest: the power of ten of its first
  // significant digit, the exponent counted in, is above 0. The two sides
  // lie hundreds of powers apart, so a rough count will do.
  static bool past_largest(const char* start, const char* end) {
    const char* p = start;
    if (*p == '-') ++p;
    std::int64_t place = 0;  // the power of ten of the first significant digit
    bool significant = false;
    bool point = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') {
        point = true;
      } else if (!significant) {
        significant = *p != '0';
        if (point) --place;
      } else if (!point) {
        ++place;
      }
    }
    if (!significant) return false;  // a zero (with a long exponent)
    std::int64_t exponent = 0;
    bool below = false;
    if (p != end) {
      ++p;
      if (*p == '+' || *p == '-') below = *p++ == '-';
      for (; p != end; ++p)
        exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), std::int64_t{1} << 40);
    }
    return place + (below ? -exponent : exponent) > 0;
  }

  const char* p_;
  const char* end_;
  Sink& sink_;
  std::string text_;
  std::string_view view_;
  const std::string empty_;
};

// Reads `text` into `sink`: false when either refused.
template <class Sink>
[[nodiscard]] bool read_json_events(std::string_view text, Sink& sink) {
  return JsonEvents<Sink>(text, sink).read();
}

}  // namespace tarvane::models::detail
