#pragma once
// Turns one tool call of the language model (tool name + JSON arguments) into a
// WireEdit, or into the text that answers the model ("unknown tool ...", "invalid
// arguments for ..."). Pure: no state anywhere changes.

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tarvane/ai/wire/decode_error.hpp"
#include "tarvane/ai/wire/wire_edit.hpp"

namespace tarvane::ai::wire {

// Appended (in parentheses) to every argument error of add_generated and set_generator.
inline constexpr std::string_view GENERATOR_HINT =
    "'generator' must be a tagged object: {\"type\": \"text\", \"content\": \"Hello\"} or "
    "{\"type\": \"solid\", \"rgba\": [0, 0, 0, 255]} or "
    "{\"type\": \"shape\", \"shape\": \"ellipse\", \"rgba\": [255, 0, 0, 255]}";

// The name must equal one of TOOL_NAMES exactly (case-sensitive, no trimming); the
// arguments are consumed. Errors:
//   "unknown tool '{name}'; available tools: add_track, add_clip, ..., set_canvas"
//   "invalid arguments for {name}: {decoder message}{hint}"
[[nodiscard]] std::expected<WireEdit, std::string> parse_tool_call(std::string_view name,
                                                                   nlohmann::json arguments);

// "invalid arguments for {name}: {message}" followed by " (" GENERATOR_HINT ")" for
// add_generated and set_generator, whatever the message is about.
[[nodiscard]] std::string invalid_arguments(std::string_view name, DecodeError error);

}  // namespace tarvane::ai::wire
