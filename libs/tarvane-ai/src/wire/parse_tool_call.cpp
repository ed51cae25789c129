/*
 * Turns a tool name and its JSON arguments into a WireEdit, or into an error text. parse_tool_call
 * finds the name in TOOL_NAMES and calls the decoder at the same index in kDecoders; a failed
 * decode goes through invalid_arguments, and an unmatched name gets the list of tools.
 */
#include "tarvane/ai/wire/parse_tool_call.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "tarvane/ai/wire/record_json.hpp"
#include "tarvane/ai/wire/tool_catalog.hpp"
#include "tarvane/support/utf8.hpp"
#include "wire/decode_text.hpp"

namespace tarvane::ai::wire {
namespace {

using Decoder = std::expected<WireEdit, DecodeError> (*)(nlohmann::json);

template <std::size_t I>
std::expected<WireEdit, DecodeError> decode_alternative(nlohmann::json arguments) {
  using Record = std::variant_alternative_t<I, WireEditVariant>;
  auto record = from_json<Record>(std::move(arguments));
  if (!record) return std::unexpected(std::move(record.error()));
  // Selects the alternative by index, so the edit's index equals the tool's position without
  // depending on conversions between record types.
  return WireEdit(std::in_place_index<I>, std::move(*record));
}

template <std::size_t... I>
constexpr std::array<Decoder, sizeof...(I)> make_decoders(std::index_sequence<I...>) {
  return {&decode_alternative<I>...};
}

// Indexed like TOOL_NAMES and the alternatives of WireEdit.
constexpr auto kDecoders = make_decoders(std::make_index_sequence<kEditToolCount>{});

std::string available_tools() {
  std::string list;
  for (std::size_t i = 0; i < TOOL_NAMES.size(); ++i) {
    if (i > 0) list += ", ";
    list += TOOL_NAMES[i];
  }
  return list;
}

}  // namespace

std::expected<WireEdit, std::string> parse_tool_call(std::string_view name,
                                                     nlohmann::json arguments) {
  for (std::size_t i = 0; i < TOOL_NAMES.size(); ++i) {
    if (TOOL_NAMES[i] != name) continue;
    // The arguments can be moved inside the loop because both outcomes return, so no later turn
    // sees the emptied value.
    auto edit = kDecoders[i](std::move(arguments));
    if (!edit) return std::unexpected(invalid_arguments(name, std::move(edit.error())));
    return std::move(*edit);
  }
  return std::unexpected(fmt::format("unknown tool '{}'; available tools: {}",
                                     support::to_valid_utf8(name), available_tools()));
}

std::string invalid_arguments(std::string_view name, DecodeError error) {
  // Both tools take a generator object, so their errors end with the hint in parentheses,
  // whichever argument was at fault.
  const bool generator_tool = name == "add_generated" || name == "set_generator";
  return fmt::format("invalid arguments for {}: {}{}", support::to_valid_utf8(name),
                     std::move(error).take_message(),
                     generator_tool ? fmt::format(" ({})", GENERATOR_HINT) : std::string());
}

}  // namespace tarvane::ai::wire
