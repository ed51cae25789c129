#pragma once
// The compositor's own table of effect ids and parameter slots, and of
// transition ids. Ids are plain strings so the engine can pass catalogue ids
// through unchanged; an id absent from these tables is skipped (effect) or
// shows its `to` side (transition) rather than failing the frame.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvane::compositor::effects {

// The uniform slot (0..7) of parameter `param` of effect `effect_id`, or none
// when the effect or the parameter is not in the table.
[[nodiscard]] std::optional<std::size_t> lookup(std::string_view effect_id, std::string_view param);

// The effect ids in table order.
[[nodiscard]] std::vector<std::string_view> effect_ids();

// Multiplies the parameters of effect `effect_id` that are lengths in canvas
// pixels (a blur's radius, pixelate's cell) by `canvas_pixel`, the side of a
// canvas pixel in the picture drawn, so that a picture drawn smaller than the
// canvas (the preview) looks as the canvas does.
void scale_lengths(std::string_view effect_id, std::array<float, 8>& params, float canvas_pixel);

}  // namespace tarvane::compositor::effects

namespace tarvane::compositor::transitions {

// The transition ids in table order.
[[nodiscard]] std::vector<std::string_view> transition_ids();

}  // namespace tarvane::compositor::transitions
