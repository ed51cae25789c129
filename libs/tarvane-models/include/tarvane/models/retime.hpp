#pragma once
// What a change of a clip's timing (speed, direction, speed ramp) does to the
// clip's keyframes: each one stays on the source picture it was set on.
//
//   2x on a 240-tick clip with a key at 133:
//     before  |0 ...... key 133 ........ 240|
//     after   |0 .. key 66 .. 120|
//
// The clip's own timeline length must already be the new one.

#include <cstdint>
#include <functional>

#include "tarvane/models/clip.hpp"

namespace tarvane::models {

// Moves every clip-local keyframe of `clip` (transform, volume and effect
// parameters), set while the clip had the timing and length of `before`, to
// the frame that shows the same source picture under the clip's timing now.
// Keys inside the old clip land inside the new one; two keys that land on one
// frame leave the earlier of them. Keys outside the old clip (a file may hold
// them) are scaled by the change in length. Speed-ramp points, in parts of the
// clip, stay as they are.
void carry_keyframes(Clip& clip, const Clip& before);

// Where `clip`, retimed from `before` in the same direction, shows the
// picture `before` showed at the normalised position x (0 its start, 1 its
// end), as a normalised position of its own length.
[[nodiscard]] double position_of_same_picture(const Clip& clip, const Clip& before, double x);

// Moves every clip-local keyframe of `clip` (transform, volume and effect
// parameters) from its tick to `moved` of it; of two keys that land on one
// tick the earlier stays.
void map_keys(Clip& clip, const std::function<std::int64_t(std::int64_t)>& moved);

// Moves every clip-local keyframe of `clip` (transform, volume and effect
// parameters) after a trim from `before`, so that each stays on its frame:
// on the source picture it was set on (under a ramp, found through the
// pictures both clips show), or for generated content on its place on the
// timeline. Keys that fall outside the clip are kept, for a trim back.
void keep_keys_on_pictures(Clip& clip, const Clip& before);

// Moves every clip-local keyframe of `clip` (transform, volume and effect
// parameters) by `by` ticks, as when its pictures move under it (a slip).
// Keys that leave the clip are kept, for a slip back.
void move_keys(Clip& clip, std::int64_t by);

}  // namespace tarvane::models
