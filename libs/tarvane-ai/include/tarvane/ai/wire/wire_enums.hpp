#pragma once
// The assistant's own small enumerations: the values the model picks from a fixed set.
// They are smaller than the project model's (no effect/filter/adjustment lanes, no
// custom bezier easing); validation maps each to the model's type.

#include <cstdint>
#include <string_view>

namespace tarvane::ai::wire {

// Geometry of a generated shape clip. JSON: "rectangle", "ellipse".
enum class WireShape : std::uint8_t { Rectangle, Ellipse };

// Interpolation toward the next keyframe. JSON: "linear", "ease_in", "ease_out",
// "ease_in_out".
enum class WireEasing : std::uint8_t { Linear, EaseIn, EaseOut, EaseInOut };

// An animatable clip property. JSON: "position", "scale", "rotation", "opacity", "volume".
enum class WireClipParam : std::uint8_t { Position, Scale, Rotation, Opacity, Volume };

// Track lanes the assistant may create or target. JSON: "video", "audio", "text",
// "sticker".
enum class WireTrackKind : std::uint8_t { Video, Audio, Text, Sticker };

// Marker flag colours, in the palette's order. JSON: "teal", "blue", "purple", "pink",
// "red", "orange", "yellow", "green".
enum class WireMarkerColor : std::uint8_t { Teal, Blue, Purple, Pink, Red, Orange, Yellow, Green };

// Canvas aspect presets. JSON: "auto", "16:9", "9:16", "1:1", "4:5", "21:9".
enum class WireCanvasAspect : std::uint8_t {
  Auto,
  Ratio16x9,
  Ratio9x16,
  Ratio1x1,
  Ratio4x5,
  Ratio21x9
};

// The JSON text of a value ("ease_in", "16:9", ...).
[[nodiscard]] std::string_view wire_name(WireShape value) noexcept;
[[nodiscard]] std::string_view wire_name(WireEasing value) noexcept;
[[nodiscard]] std::string_view wire_name(WireClipParam value) noexcept;
[[nodiscard]] std::string_view wire_name(WireTrackKind value) noexcept;
[[nodiscard]] std::string_view wire_name(WireMarkerColor value) noexcept;
[[nodiscard]] std::string_view wire_name(WireCanvasAspect value) noexcept;

// Capitalised names used in edit summaries: "Video", "Audio", "Text", "Sticker".
[[nodiscard]] std::string_view display_name(WireTrackKind value) noexcept;
// "Teal", "Blue", "Purple", "Pink", "Red", "Orange", "Yellow", "Green".
[[nodiscard]] std::string_view display_name(WireMarkerColor value) noexcept;

}  // namespace tarvane::ai::wire
