#pragma once
// Argument records of the edit tools that create, place, time and remove tracks, clips
// and markers, and set the canvas. Plain values: ids are the 64-bit numbers that
// describe_project reports, times are seconds on the timeline. An empty optional means
// the model left the member out (or sent null); validation decides what that stands for.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarvane/ai/wire/wire_enums.hpp"
#include "tarvane/ai/wire/wire_generator.hpp"

namespace tarvane::ai::wire {

// Three 8-bit channels: red, green, blue.
using Rgb8 = std::array<std::uint8_t, 3>;

struct AddTrack {  // add_track
  WireTrackKind kind = WireTrackKind::Video;
  std::string name;
  std::optional<std::uint32_t> index;  // stack position, 0 = bottom; empty = on top
  bool operator==(const AddTrack&) const = default;
};

struct AddClip {  // add_clip
  std::uint64_t track = 0;
  std::uint64_t media = 0;
  double source_start = 0;
  double source_duration = 0;
  double start = 0;
  bool operator==(const AddClip&) const = default;
};

struct AddGenerated {  // add_generated
  std::uint64_t track = 0;
  WireGenerator generator;
  double start = 0;
  double duration = 0;
  bool operator==(const AddGenerated&) const = default;
};

struct SplitClip {  // split_clip
  std::uint64_t clip = 0;
  double at = 0;
  bool operator==(const SplitClip&) const = default;
};

struct TrimClip {  // trim_clip
  std::uint64_t clip = 0;
  double start = 0;
  double duration = 0;
  bool operator==(const TrimClip&) const = default;
};

struct MoveClip {  // move_clip
  std::uint64_t clip = 0;
  std::uint64_t to_track = 0;
  double start = 0;
  bool operator==(const MoveClip&) const = default;
};

struct RemoveClip {  // remove_clip
  std::uint64_t clip = 0;
  bool operator==(const RemoveClip&) const = default;
};

struct RemoveTrack {  // remove_track
  std::uint64_t track = 0;
  bool operator==(const RemoveTrack&) const = default;
};

struct SetTrackEnabled {  // set_track_enabled
  std::uint64_t track = 0;
  bool enabled = false;
  bool operator==(const SetTrackEnabled&) const = default;
};

struct SetTrackMuted {  // set_track_muted
  std::uint64_t track = 0;
  bool muted = false;
  bool operator==(const SetTrackMuted&) const = default;
};

struct SetTrackLocked {  // set_track_locked
  std::uint64_t track = 0;
  bool locked = false;
  bool operator==(const SetTrackLocked&) const = default;
};

struct RippleDelete {  // ripple_delete
  std::uint64_t clip = 0;
  bool operator==(const RippleDelete&) const = default;
};

struct ShiftClips {  // shift_clips
  std::uint64_t track = 0;
  double from = 0;
  double delta = 0;  // signed; negative shifts left
  bool operator==(const ShiftClips&) const = default;
};

struct ShiftForward {  // shift_forward
  double from = 0;
  double delta = 0;  // signed; negative shifts left
  bool operator==(const ShiftForward&) const = default;
};

// The edit-point tools: the lane keeps its length.
struct RollEdit {  // roll_edit
  std::uint64_t clip = 0;  // the clip before the cut
  double at = 0;
  bool operator==(const RollEdit&) const = default;
};

struct SlipClip {  // slip_clip
  std::uint64_t clip = 0;
  double offset = 0;  // signed; positive shows earlier pictures
  bool operator==(const SlipClip&) const = default;
};

struct SlideClip {  // slide_clip
  std::uint64_t clip = 0;
  double start = 0;
  bool operator==(const SlideClip&) const = default;
};

struct RippleInsert {  // ripple_insert
  std::uint64_t track = 0;
  std::uint64_t media = 0;
  double source_start = 0;
  double source_duration = 0;
  double at = 0;
  bool operator==(const RippleInsert&) const = default;
};

struct LinkClips {                   // link_clips
  std::vector<std::uint64_t> clips;  // any length here; validation wants at least two
  bool operator==(const LinkClips&) const = default;
};

struct AddMarker {  // add_marker
  double at = 0;
  std::optional<std::string> name;
  std::optional<WireMarkerColor> color;  // empty = next colour of the palette
  bool operator==(const AddMarker&) const = default;
};

struct RemoveMarker {  // remove_marker
  std::uint64_t marker = 0;
  bool operator==(const RemoveMarker&) const = default;
};

struct SetMarker {  // set_marker
  std::uint64_t marker = 0;
  std::optional<double> at;
  std::optional<std::string> name;
  std::optional<WireMarkerColor> color;
  bool operator==(const SetMarker&) const = default;
};

struct SetCanvas {  // set_canvas; both members may be left out
  std::optional<WireCanvasAspect> aspect;
  std::optional<Rgb8> background;
  bool operator==(const SetCanvas&) const = default;
};

}  // namespace tarvane::ai::wire
