// Number text as the editor's fields show and read it, and exact alpha bytes.

#include "logic/number_format.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarvane::shell {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// True when `text` (without sign) is digits, an optional point, an optional
// exponent, with at least one mantissa digit.
bool is_decimal_literal(std::string_view text) {
  std::size_t i = 0;
  std::size_t mantissa_digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == text.size();
}

enum class Tie { away_from_zero, to_even };

// Rounds the exact decimal expansion of `value` by hand: printf-style
// formatting rounds an exact tie to even, and the fields want it away from
// zero. A double has at most 1074 fractional digits; a float widened to double
// at most 149, which is all the editor ever formats, but the exact expansion
// is taken generously so that no digit of a tie is cut off.
std::string format_rounded(double value, int decimals, Tie tie) {
  decimals = std::clamp(decimals, 0, 9);
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);

  std::array<char, 1500> exact{};
  const auto [end, ec] =
      std::to_chars(exact.data(), exact.data() + exact.size(), magnitude, std::chars_format::fixed, 1100);
  if (ec != std::errc{}) return "nan";
  std::string digits(exact.data(), end);  // "123.4560…"
  const std::size_t point = digits.find('.');
  std::string integral = digits.substr(0, point);
  std::string fraction = digits.substr(point + 1);
  std::string kept = integral + fraction.substr(0, static_cast<std::size_t>(decimals));
  const std::string rest = fraction.substr(static_cast<std::size_t>(decimals));

  bool round_up = false;
  if (!rest.empty() && rest[0] >= '5') {
    const bool exact_half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    if (!exact_half || tie == Tie::away_from_zero) {
      round_up = true;
    } else {
      round_up = (kept.back() - '0') % 2 == 1;
    }
  }
  if (round_up) {
    bool carry = true;
    for (std::size_t i = kept.size(); carry && i > 0; --i) {
      char& d = kept[i - 1];
      carry = d == '9';
      d = carry ? '0' : static_cast<char>(d + 1);
    }
    if (carry) kept.insert(kept.begin(), '1');
  }
  const std::size_t integral_len = kept.size() - static_cast<std::size_t>(decimals);
  std::string out = negative ? "-" : "";
  out += kept.substr(0, integral_len);
  if (decimals > 0) out += "." + kept.substr(integral_len);
  return out;
}

}  // namespace

std::optional<float> parse_number(std::string_view text) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  double value = 0.0;
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else if (equals_ignoring_case(body, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    if (!is_decimal_literal(body)) return std::nullopt;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Out of range reads as an infinity or zero, as a typed literal would.
    if (ec == std::errc::result_out_of_range) {
      const bool tiny = body.find_first_of("eE") != std::string_view::npos &&
                        body.find('-', body.find_first_of("eE")) != std::string_view::npos;
      value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc{} || end != body.data() + body.size()) {
      return std::nullopt;
    }
  }
  return static_cast<float>(negative ? -value : value);
}

std::optional<float> read_typed_number(std::string_view text) {
  const auto number = parse_number(text);
  if (!number || std::isnan(*number)) return std::nullopt;
  if (!std::isinf(*number)) return number;
  // Only a literal too long for a float reads as infinite; the words do too.
  const std::string_view body = text.substr(text.find_first_not_of("+-"));
  if (!is_decimal_literal(body)) return std::nullopt;
  return std::copysign(std::numeric_limits<float>::max(), *number);
}

std::string typed_number_note(std::string_view text, float held, int decimals,
                              std::string_view unit) {
  if (text.empty()) return "";
  const auto typed = read_typed_number(text);
  if (!typed) return "Not a number";
  if (!(std::fabs(static_cast<double>(held) - *typed) >= 1e-6)) return "";
  std::string note = *typed > held ? "Largest is " : "Smallest is ";
  note += format_rounded(held, decimals);
  if (!unit.empty()) note.append(" ").append(unit);
  return note;
}

std::string format_fixed(double value, int decimals) {
  return format_rounded(value, decimals, Tie::away_from_zero);
}

std::string format_fixed_half_even(double value, int decimals) {
  return format_rounded(value, decimals, Tie::to_even);
}

std::string format_shortest(float value) {
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc{}) return "nan";
  return std::string(buffer.data(), end);
}

std::string format_rounded(float value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const double scale = decimals == 0 ? 1.0 : decimals == 1 ? 10.0 : 100.0;
  // std::round takes an exact half away from zero.
  double rounded = std::round(static_cast<double>(value) * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;  // a negative zero prints without its sign
  std::array<char, 400> buffer{};
  const auto print = [&](auto number) {
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                         std::chars_format::fixed);
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string("NaN");
  };
  if (std::fabs(rounded) < 16777216.0) return print(static_cast<float>(rounded));
  return print(rounded);
}

std::uint8_t alpha_byte(float alpha) {
  const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  const float scaled = a * 255.0f;
  // Nearest integer, an exact half going down.
  const float rounded = std::ceil(scaled - 0.5f);
  return static_cast<std::uint8_t>(std::clamp(rounded, 0.0f, 255.0f));
}

}  // namespace tarvane::shell
