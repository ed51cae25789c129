/*
 * Turns a rejected JSON value and a statement of what was wanted into the text of a DecodeError.
 * describe_found renders the value, escaping strings and marking whole floats with ".0", and
 * type_error and value_error put that text into a sentence; the other builders take counts or
 * names directly. The functions share no state and can be called in any order.
 */
#include "wire/decode_text.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tarvane/support/float_text.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::ai::wire::detail {
namespace {

// Walks code points rather than bytes, with next_code_point moving i forward, so a multi-byte
// character is copied whole by append_utf8. Quotes and control characters become escapes so that
// they can't end or break up the quoted text.
std::string escaped_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = support::next_code_point(text, i);
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(cp));
        } else {
          support::append_utf8(out, cp);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string float_text(double value) {
  std::string out = support::shortest_decimal(value);
  // A whole number still reads as a float.
  if (std::isfinite(value) && out.find('.') == std::string::npos) out += ".0";
  return out;
}

std::string describe_found(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      return "null";
    case Type::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    // Kept apart from the signed case because values above the int64 maximum don't fit there:
    // 18446744073709551615 would print as -1.
    case Type::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Type::number_float:
      return fmt::format("floating point `{}`", float_text(value.get<double>()));
    case Type::string:
      return "string " + escaped_string(value.get_ref<const std::string&>());
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    case Type::binary:
      return "byte array";
  }
  return "null";
}

DecodeError type_error(const nlohmann::json& found, std::string_view expected) {
  return DecodeError(fmt::format("invalid type: {}, expected {}", describe_found(found), expected));
}

DecodeError value_error(const nlohmann::json& found, std::string_view expected) {
  return value_error_text(describe_found(found), expected);
}

// Takes the found part ready-made, for a description that doesn't come straight from a JSON value.
DecodeError value_error_text(std::string_view found, std::string_view expected) {
  return DecodeError(fmt::format("invalid value: {}, expected {}", found, expected));
}

DecodeError length_error(std::size_t count, std::string_view expected) {
  return DecodeError(fmt::format("invalid length {}, expected {}", count, expected));
}

DecodeError missing_field(std::string_view name) {
  return DecodeError(fmt::format("missing field `{}`", name));
}

DecodeError duplicate_field(std::string_view name) {
  return DecodeError(fmt::format("duplicate field `{}`", name));
}

// The given text is repaired to valid UTF-8 before it enters the message; the names go in
// unchanged.
DecodeError unknown_variant(std::string_view given, std::span<const std::string_view> names) {
  std::string list;
  if (names.size() == 1) {
    list = fmt::format("`{}`", names[0]);
  } else if (names.size() == 2) {
    list = fmt::format("`{}` or `{}`", names[0], names[1]);
  } else {
    list = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) list += ", ";
      list += fmt::format("`{}`", names[i]);
    }
  }
  return DecodeError(
      fmt::format("unknown variant `{}`, expected {}", support::to_valid_utf8(given), list));
}

std::string element_count(std::size_t n) {
  return fmt::format("{} {}", n, n == 1 ? "element" : "elements");
}

}  // namespace tarvane::ai::wire::detail
