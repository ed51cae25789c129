#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvane::models {

// What a track may hold:
//   Video, Audio   media clips only
//   Text           Generator::Text
//   Sticker        Generator::SolidColor, Shape, Sticker
//   Effect, Filter, Adjustment   the generator of the same name
enum class TrackKind : std::uint8_t { Video, Audio, Text, Sticker, Effect, Filter, Adjustment };

// The variant name ("Video", ...): display text and file form.
[[nodiscard]] std::string_view to_string(TrackKind kind);
[[nodiscard]] std::optional<TrackKind> track_kind_from_name(std::string_view name);

}  // namespace tarvane::models
