#pragma once
// Argument records of the edit tools that change what a clip shows and how it looks,
// moves and sounds: generated content, transform, crop, effects, transitions,
// keyframes, speed, pitch, volume, noise reduction, ducking and beats. Same conventions
// as timeline_records.hpp.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarvane/ai/wire/wire_enums.hpp"
#include "tarvane/ai/wire/wire_generator.hpp"

namespace tarvane::ai::wire {

// Two numbers: x, y.
using Point = std::array<double, 2>;

struct SetGenerator {  // set_generator
  std::uint64_t clip = 0;
  WireGenerator generator;
  bool operator==(const SetGenerator&) const = default;
};

struct SetClipTransform {  // set_clip_transform
  std::uint64_t clip = 0;
  std::optional<double> position_x;
  std::optional<double> position_y;
  std::optional<double> anchor_x;
  std::optional<double> anchor_y;
  std::optional<double> scale;
  std::optional<double> rotation;
  std::optional<double> opacity;
  bool operator==(const SetClipTransform&) const = default;
};

struct SetClipCrop {  // set_clip_crop
  std::uint64_t clip = 0;
  std::optional<double> left;
  std::optional<double> top;
  std::optional<double> right;
  std::optional<double> bottom;
  std::optional<bool> flip_h;
  std::optional<bool> flip_v;
  bool operator==(const SetClipCrop&) const = default;
};

struct AddEffect {  // add_effect
  std::uint64_t clip = 0;
  std::string effect;  // catalogue id; checked by validation
  bool operator==(const AddEffect&) const = default;
};

struct RemoveEffect {  // remove_effect
  std::uint64_t clip = 0;
  std::uint32_t index = 0;
  bool operator==(const RemoveEffect&) const = default;
};

struct SetEffectParam {  // set_effect_param
  std::uint64_t clip = 0;
  std::uint32_t index = 0;
  std::string param;
  double value = 0;
  bool operator==(const SetEffectParam&) const = default;
};

struct AddTransition {  // add_transition
  std::uint64_t clip = 0;
  std::string transition;  // catalogue id; checked by validation
  bool operator==(const AddTransition&) const = default;
};

struct RemoveTransition {  // remove_transition
  std::uint64_t clip = 0;
  bool operator==(const RemoveTransition&) const = default;
};

struct SetTransition {  // set_transition
  std::uint64_t clip = 0;
  double seconds = 0;
  bool operator==(const SetTransition&) const = default;
};

// `value` serves the scalar properties, `position` the property position; which one
// must be present is validation's rule.
struct SetParamKeyframe {  // set_param_keyframe
  std::uint64_t clip = 0;
  WireClipParam param = WireClipParam::Position;
  double at = 0;
  std::optional<double> value;
  std::optional<Point> position;
  std::optional<WireEasing> easing;  // empty = linear
  bool operator==(const SetParamKeyframe&) const = default;
};

struct RemoveParamKeyframe {  // remove_param_keyframe
  std::uint64_t clip = 0;
  WireClipParam param = WireClipParam::Position;
  double at = 0;
  bool operator==(const RemoveParamKeyframe&) const = default;
};

struct SetParamConstant {  // set_param_constant
  std::uint64_t clip = 0;
  WireClipParam param = WireClipParam::Position;
  std::optional<double> value;
  std::optional<Point> position;
  bool operator==(const SetParamConstant&) const = default;
};

struct SetClipSpeed {  // set_clip_speed
  std::uint64_t clip = 0;
  std::optional<double> speed;
  std::optional<bool> reversed;
  bool operator==(const SetClipSpeed&) const = default;
};

struct SetSpeedCurve {  // set_speed_curve
  std::uint64_t clip = 0;
  std::optional<std::string> preset;  // a text, not an enumeration; empty clears the ramp
  bool operator==(const SetSpeedCurve&) const = default;
};

struct SetClipPitch {  // set_clip_pitch
  std::uint64_t clip = 0;
  bool preserve_pitch = true;
  bool operator==(const SetClipPitch&) const = default;
};

struct SetClipAudio {  // set_clip_audio
  std::uint64_t clip = 0;
  std::optional<double> volume;
  std::optional<double> fade_in;
  std::optional<double> fade_out;
  bool operator==(const SetClipAudio&) const = default;
};

struct SetDenoise {  // set_denoise
  std::uint64_t clip = 0;
  bool denoise = false;
  bool operator==(const SetDenoise&) const = default;
};

// Empty optionals stand for amount 0.66, attack 0.08 s and release 0.32 s; validation
// applies these defaults.
struct Duck {  // duck
  std::vector<std::uint64_t> voice;
  std::vector<std::uint64_t> music;
  std::optional<double> amount;
  std::optional<double> attack;
  std::optional<double> release;
  bool operator==(const Duck&) const = default;
};

struct DetectBeats {  // detect_beats
  std::uint64_t clip = 0;
  bool operator==(const DetectBeats&) const = default;
};

struct DetachAudio {  // detach_audio
  std::uint64_t clip = 0;
  bool operator==(const DetachAudio&) const = default;
};

// insert_clip and overwrite_clip: a marked range of a media item placed at a
// point of a track.
struct InsertClip {  // insert_clip
  std::uint64_t track = 0;
  std::uint64_t media = 0;
  double source_start = 0;
  double source_duration = 0;
  double at = 0;
  bool operator==(const InsertClip&) const = default;
};

struct OverwriteClip {  // overwrite_clip
  std::uint64_t track = 0;
  std::uint64_t media = 0;
  double source_start = 0;
  double source_duration = 0;
  double at = 0;
  bool operator==(const OverwriteClip&) const = default;
};

struct SyncBySound {                 // sync_by_sound
  std::vector<std::uint64_t> clips;  // the first stays; validation wants at least two
  bool operator==(const SyncBySound&) const = default;
};

}  // namespace tarvane::ai::wire
