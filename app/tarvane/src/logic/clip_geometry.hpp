#pragma once
// Arithmetic of one clip on the timeline that is more than a binding: where a
// dragged keyframe lands, and path commands drawn in a fixed box (the volume
// envelope's 1000 × 1000) scaled to the clip's size, so the stroke keeps its
// width in pixels.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvane::shell {

// The frame a keyframe pressed at `pressed` lands on after `drag_dx` pixels at
// `scale` pixels per frame: the travel in whole frames (halves away from
// zero) added to the pressed frame, then kept within the clip's frames
// `start` … `start + duration − 1` (the start wins for a clip without
// frames). A scale that is not positive adds nothing.
[[nodiscard]] std::int32_t keyframe_target_frame(std::int32_t pressed, double drag_dx, double scale,
                                                 std::int32_t start, std::int32_t duration);

// `commands` (letters and numbers; numbers alternate x and y) with every x
// multiplied by `sx` and every y by `sy`, numbers printed with up to three
// decimals. Letters are kept; a letter resets the x/y alternation. Anything
// that is neither a letter nor a number is dropped.
[[nodiscard]] std::string scaled_path(std::string_view commands, double sx, double sy);

}  // namespace tarvane::shell
