/*
 * Maps wire enumerations to compile-time tables of text, one EnumInfo specialization per
 * enumeration. enum_text turns an enumerator into its wire text by using its numeric value as an
 * index into names, so the enumerators must count up from zero in the same order as the texts. The
 * WireEnum concept restricts enum_text to enumerations that have such a table.
 */
#pragma once
// What each wire enumeration says about itself: its short name, its value texts in
// declaration order, its help text and the help texts of its values. The schema and
// the decoder are both generated from this.

#include <array>
#include <cstddef>
#include <string_view>

#include "tarvane/ai/wire/wire_enums.hpp"

namespace tarvane::ai::wire::detail {

// Declared but not defined, so a type without a specialization is incomplete and WireEnum is false
// for it, instead of the type getting an empty table.
template <class E>
struct EnumInfo;

template <>
struct EnumInfo<WireShape> {
  static constexpr std::string_view name = "WireShape";
  static constexpr std::array<std::string_view, 2> names = {"rectangle", "ellipse"};
  // Value-initialized to one blank view per name, which keeps the array as long as names and lets
  // both be read with one index.
  static constexpr std::array<std::string_view, 2> value_descriptions = {};
  static constexpr std::string_view description = "Geometry of a generated shape clip.";
  // Inside a generator the object form also accepts an empty object as the member's
  // value ({"ellipse": {}}), not only null.
  static constexpr bool empty_object_is_unit = true;
};

template <>
struct EnumInfo<WireEasing> {
  static constexpr std::string_view name = "WireEasing";
  // The position of a text decides which enumerator it belongs to: the value 2 gives "ease_out".
  // Swapping two entries without swapping the enumerators would compile and silently exchange them
  // on the wire.
  static constexpr std::array<std::string_view, 4> names = {"linear", "ease_in", "ease_out",
                                                            "ease_in_out"};
  static constexpr std::array<std::string_view, 4> value_descriptions = {};
  static constexpr std::string_view description =
      "Interpolation toward the next keyframe. (Custom bezier curves exist in\nthe engine but "
      "are inspector-only; the agent surface stays simple.)";
  static constexpr bool empty_object_is_unit = false;
};

template <>
struct EnumInfo<WireClipParam> {
  static constexpr std::string_view name = "WireClipParam";
  // The length is written by hand. A sixth name needs the 5 raised in both arrays; raising it
  // without adding a text compiles and leaves a blank last entry.
  static constexpr std::array<std::string_view, 5> names = {"position", "scale", "rotation",
                                                            "opacity", "volume"};
  static constexpr std::array<std::string_view, 5> value_descriptions = {
      "Canvas placement of the content center (vec2: use the `position`\nargument, not "
      "`value`).",
      "Uniform scale (1.0 = fit inside the canvas).", "Clockwise rotation in degrees.",
      "Layer opacity 0.0–1.0.",
      "Audio gain envelope (0.0 = mute, 1.0 = unchanged, up to 10.0 boost).\nKeyframing it "
      "draws volume automation; this is how you fade audio in\nor out over time or duck music "
      "under a voice. Media-backed clips only."};
  static constexpr std::string_view description =
      "An animatable clip property the keyframe commands can address.";
  static constexpr bool empty_object_is_unit = false;
};

template <>
struct EnumInfo<WireTrackKind> {
  static constexpr std::string_view name = "WireTrackKind";
  static constexpr std::array<std::string_view, 4> names = {"video", "audio", "text", "sticker"};
  static constexpr std::array<std::string_view, 4> value_descriptions = {
      "Footage and other imported picture media.", "Imported sound media.", "Titles and captions.",
      "Graphic overlays: solid colors and shapes."};
  static constexpr std::string_view description =
      "Track lane categories the agent may create or target.\n\nThe engine has more kinds "
      "(effect / filter / adjustment lanes); they are\nplaceholders that render nothing today, "
      "so the agent cannot create them.";
  static constexpr bool empty_object_is_unit = false;
};

template <>
struct EnumInfo<WireMarkerColor> {
  static constexpr std::string_view name = "WireMarkerColor";
  static constexpr std::array<std::string_view, 8> names = {"teal", "blue",   "purple", "pink",
                                                            "red",  "orange", "yellow", "green"};
  static constexpr std::array<std::string_view, 8> value_descriptions = {};
  static constexpr std::string_view description =
      "Marker flag colors (the editor's fixed palette).";
  static constexpr bool empty_object_is_unit = false;
};

template <>
struct EnumInfo<WireCanvasAspect> {
  static constexpr std::string_view name = "WireCanvasAspect";
  // Ratios such as "16:9" can't be C++ identifiers, so these texts can't equal the enumerator
  // names and are matched to them by order alone.
  static constexpr std::array<std::string_view, 6> names = {"auto", "16:9", "9:16",
                                                            "1:1",  "4:5",  "21:9"};
  static constexpr std::array<std::string_view, 6> value_descriptions = {
      "Follow the footage: canvas shape and size derive from the largest\nvideo media on the "
      "timeline (the default).",
      "",
      "",
      "",
      "",
      ""};
  static constexpr std::string_view description = "Canvas aspect-ratio presets the agent may pick.";
  static constexpr bool empty_object_is_unit = false;
};

// Checks that names is a valid member, so the specialization has to be visible before the concept
// is first used with that type.
template <class E>
concept WireEnum = requires {
  EnumInfo<E>::names;
};

template <WireEnum E>
constexpr std::string_view enum_text(E value) noexcept {
  // A negative value becomes a very large index in this cast, so the single upper bound check
  // below catches it too and yields an empty view.
  const auto i = static_cast<std::size_t>(value);
  return i < EnumInfo<E>::names.size() ? EnumInfo<E>::names[i] : std::string_view{};
}

}  // namespace tarvane::ai::wire::detail
