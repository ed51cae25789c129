/*
 * Gives the wire enumerations their texts: wire_name goes through the shared enum table,
 * display_name through local lists.
 */
#include "tarvane/ai/wire/wire_enums.hpp"

#include <array>

#include "wire/enum_info.hpp"

namespace tarvane::ai::wire {

std::string_view wire_name(WireShape value) noexcept { return detail::enum_text(value); }
std::string_view wire_name(WireEasing value) noexcept { return detail::enum_text(value); }
std::string_view wire_name(WireClipParam value) noexcept { return detail::enum_text(value); }
std::string_view wire_name(WireTrackKind value) noexcept { return detail::enum_text(value); }
std::string_view wire_name(WireMarkerColor value) noexcept { return detail::enum_text(value); }
std::string_view wire_name(WireCanvasAspect value) noexcept { return detail::enum_text(value); }

// The enumerator's value is the index into the list, so the list must keep the enum's order. Value
// 2 gives "Text", and a value past the end, such as 4, gives an empty view.
std::string_view display_name(WireTrackKind value) noexcept {
  static constexpr std::array<std::string_view, 4> names = {"Video", "Audio", "Text", "Sticker"};
  const auto i = static_cast<std::size_t>(value);
  return i < names.size() ? names[i] : std::string_view{};
}

// Works by position as above: a colour added to the enum needs its name at the same place here.
std::string_view display_name(WireMarkerColor value) noexcept {
  static constexpr std::array<std::string_view, 8> names = {"Teal", "Blue",   "Purple", "Pink",
                                                            "Red",  "Orange", "Yellow", "Green"};
  const auto i = static_cast<std::size_t>(value);
  return i < names.size() ? names[i] : std::string_view{};
}

}  // namespace tarvane::ai::wire
