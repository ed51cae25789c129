#pragma once
// Message building blocks of the tool-argument decoders: the description of an
// offending value ("integer `-4`", "string \"x\"", "map") and the six message forms
// that tell the model what it sent and what was expected.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "tarvane/ai/wire/decode_error.hpp"

namespace tarvane::ai::wire::detail {

// Shortest text that reads back as the same double, in plain decimal notation (never
// an exponent), with ".0" appended when it has no decimal point: 1.5 -> "1.5",
// 4 -> "4.0", 1e21 -> "1000000000000000000000.0". Non-finite values: "inf", "-inf", "NaN".
[[nodiscard]] std::string float_text(double value);

// What was found: "null", "boolean `true`", "integer `-3`", "floating point `2.5`",
// "string \"...\"" (quotes, backslashes and control characters escaped), "sequence",
// "map".
[[nodiscard]] std::string describe_found(const nlohmann::json& value);

// "invalid type: {found}, expected {expected}"
[[nodiscard]] DecodeError type_error(const nlohmann::json& found, std::string_view expected);
// "invalid value: {found}, expected {expected}"
[[nodiscard]] DecodeError value_error(const nlohmann::json& found, std::string_view expected);
[[nodiscard]] DecodeError value_error_text(std::string_view found, std::string_view expected);
// "invalid length {count}, expected {expected}"
[[nodiscard]] DecodeError length_error(std::size_t count, std::string_view expected);
// "missing field `{name}`"
[[nodiscard]] DecodeError missing_field(std::string_view name);
// "duplicate field `{name}`"
[[nodiscard]] DecodeError duplicate_field(std::string_view name);
// "unknown variant `{given}`, expected {names}", the names as "`a`", "`a` or `b`" or
// "one of `a`, `b`, `c`".
[[nodiscard]] DecodeError unknown_variant(std::string_view given,
                                          std::span<const std::string_view> names);

// "{n} element" / "{n} elements"
[[nodiscard]] std::string element_count(std::size_t n);

}  // namespace tarvane::ai::wire::detail
