#pragma once
// The edits that move an edit point or a clip's content without changing the
// length of the lane: roll, slip and slide. Each is all-or-nothing, as the
// project's own operations are, and keeps every keyframe on the picture it
// was set on. Times are at the timeline rate; source ranges move by the
// model's exact conversion of timeline ticks to source ticks (as trims do).

#include <expected>

#include "tarvane/models/project.hpp"

namespace tarvane::models {

// Roll: the cut between `left` and `right`, which touch on one track, moves
// to `at`; one clip grows by what the other gives up.
//
//   before  |---- left ----|-- right --|
//   at +3   |---- left -------|right --|
//
// InvalidTimeRange when the clips do not touch or `at` leaves either of them
// without a frame; InvalidParameter "<clip> has no more pictures ..." when a
// file has nothing more to show there.
[[nodiscard]] std::expected<void, ModelError> roll_cut(Project& project, ClipId left, ClipId right,
                                                       RationalTime at);

// Slip: the clip keeps its place and length and shows its source `offset`
// later on the timeline (a positive offset moves the pictures right, so the
// clip shows earlier ones). Its keyframes move with the pictures.
//
//   source  ....[a b c d e f]....        offset +1
//   clip        |c d e f|          ->    |b c d e|
//
// InvalidParameter for generated content and stills, which have nothing to
// slip, and "<clip> has no more pictures ..." past the file's ends.
[[nodiscard]] std::expected<void, ModelError> slip_clip(Project& project, ClipId clip, RationalTime offset);

// Slide: the clip moves to `start` on its track, keeping its content, and
// the clips that touch its two ends trim to keep touching it.
//
//   before  |-- a --|== clip ==|--- b ---|
//   +2      |-- a ----|== clip ==|-- b --|
//
// A side without a touching clip keeps its gap, which the move must fit
// (Overlap otherwise); a neighbour would lose its last frame or run past its
// file: InvalidTimeRange or "<clip> has no more pictures ...".
[[nodiscard]] std::expected<void, ModelError> slide_clip(Project& project, ClipId clip, RationalTime start);

// The clip that ends exactly where `clip` starts (before) or starts exactly
// where it ends (after) on its track; none when there is a gap.
[[nodiscard]] std::optional<ClipId> touching_clip_before(const Project& project, ClipId clip);
[[nodiscard]] std::optional<ClipId> touching_clip_after(const Project& project, ClipId clip);

}  // namespace tarvane::models
