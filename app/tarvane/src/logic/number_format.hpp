#pragma once
// Number text as the editor's fields show and read it. Value fields accept a
// strict decimal literal (what a user types, nothing locale-dependent) and
// show values with a fixed number of decimals; colours drawn with a fixed
// transparency need the alpha byte computed exactly the same way everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvane::shell {

// Reads a strict decimal literal: an optional "+" or "-", digits with at most
// one "." (a digit on at least one side), an optional exponent ("e"/"E", an
// optional sign, digits); or "inf", "infinity", "nan" in any letter case after
// the optional sign. No spaces, separators, commas or units. Read in double
// precision, returned in single precision.
[[nodiscard]] std::optional<float> parse_number(std::string_view text);

// A number typed into a field: a literal as parse_number reads it, except
// that one beyond the single-precision range is the largest float of its
// sign (a field then holds it at its end, as it holds any number past it),
// and "inf", "infinity" and "nan" are none: no field takes them.
[[nodiscard]] std::optional<float> read_typed_number(std::string_view text);

// The note a field shows under itself once `text` was typed and `held` is
// the number it took from it: "Largest is …" or "Smallest is …" with `held`
// as the field shows it (format_rounded with `decimals`) and `unit`, when
// the number was held; "Not a number" when the text reads as none; nothing
// when the number was taken as typed or the text is empty (an emptied entry
// types nothing, it only shows its value again).
[[nodiscard]] std::string typed_number_note(std::string_view text, float held, int decimals,
                                            std::string_view unit);

// `value` with exactly `decimals` digits after the point (0 … 9; outside,
// clamped), an exact half rounded away from zero. A negative value keeps its
// sign even when it rounds to zero ("-0"). Non-finite values print as "inf",
// "-inf" and "nan".
[[nodiscard]] std::string format_fixed(double value, int decimals);
// The same with an exact half rounded to the even digit.
[[nodiscard]] std::string format_fixed_half_even(double value, int decimals);

// The shortest text that reads back as the same single-precision value.
[[nodiscard]] std::string format_shortest(float value);

// The text of an inspector value: `value` (widened to double) rounded to 0,
// 1 or 2 decimals (`decimals` 0 or 1 as given, any other value 2), an exact
// half away from zero, then printed as the shortest text that reads back to
// the rounded number: in single precision below 2^24, in double precision
// above, never with an exponent or trailing zeros ("2.5", "20000000"). A
// value that rounds to zero prints "0" without a sign: a margin computed as
// 1 - 0.2 - 0.8 is a float's breadth below zero, not a negative amount.
// Not-a-number prints as "NaN", the infinities as "inf" and "-inf".
[[nodiscard]] std::string format_rounded(float value, int decimals);

// The alpha byte of a colour drawn with transparency `alpha`: alpha limited to
// 0 … 1 (NaN counts as 0), times 255 in single precision, rounded to the
// nearest integer with an exact half rounded down (0.1 gives 25, 0.35 gives 89).
[[nodiscard]] std::uint8_t alpha_byte(float alpha);

// A counter incremented without overflow: it stops at 2147483647.
[[nodiscard]] constexpr std::int32_t bump(std::int32_t counter) {
  return counter < 2147483647 ? counter + 1 : counter;
}

}  // namespace tarvane::shell
