#pragma once
// Number forms of the texts the language model reads: rejection texts and edit
// summaries. The model copes badly with exponent notation, so none of these ever
// writes one.

#include <string>

namespace tarvane::ai::validate {

// The shortest decimal text that reads back as the same value, in fixed notation,
// without a fractional part for whole values: 2 -> "2", 0.5 -> "0.5", 1e21 -> all 22
// digits. NaN -> "NaN", infinities -> "inf" / "-inf".
[[nodiscard]] std::string plain_number(double value);
// The same rule applied to the 32-bit value (0.1f -> "0.1", not 0.100000001...).
[[nodiscard]] std::string plain_number_f32(float value);
// Fixed notation with exactly three decimals: 1.5 -> "1.500".
[[nodiscard]] std::string fixed3(double value);
// Fixed notation with four decimals and an explicit sign: 0.01 -> "+0.0100".
[[nodiscard]] std::string signed_fixed4(double value);

// A 64-bit float narrowed to 32 bits; values beyond the 32-bit range become infinities
// (never undefined behaviour), NaN stays NaN.
[[nodiscard]] float to_f32(double value);

}  // namespace tarvane::ai::validate
