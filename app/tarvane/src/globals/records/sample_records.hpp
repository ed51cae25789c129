#pragma once
// Results of the inspector's pure callbacks: sampled values with their
// keyframe state, and a clip looked up by its ids.

#include "globals/records/clip_records.hpp"

namespace tarvane::globals::records {

// Keyframes of one property around a frame: the neighbouring keyframe
// frames (-1 for none) and the easing of the keyframe at the frame.
struct KeyframeStatus {
  Q_GADGET
  QML_VALUE_TYPE(keyframeStatus)
  TV_FIELD(int, easing)
  TV_FIELD_INIT(int, next, -1)
  TV_FIELD_INIT(int, prev, -1)
  TV_FIELD(bool, has_keyframes)
  TV_FIELD(bool, on_keyframe)
 public:
  friend bool operator==(const KeyframeStatus&, const KeyframeStatus&) = default;
};

struct SampledAudio {
  Q_GADGET
  QML_VALUE_TYPE(sampledAudio)
  TV_FIELD(float, value)
  TV_FIELD(tarvane::globals::records::KeyframeStatus, status)
 public:
  friend bool operator==(const SampledAudio&, const SampledAudio&) = default;
};

struct SampledTransform {
  Q_GADGET
  QML_VALUE_TYPE(sampledTransform)
  TV_FIELD(float, anchor_x)
  TV_FIELD(float, anchor_y)
  TV_FIELD(float, opacity)
  TV_FIELD(float, position_x)
  TV_FIELD(float, position_y)
  TV_FIELD(float, rotation)
  TV_FIELD(float, scale)
  TV_FIELD(tarvane::globals::records::KeyframeStatus, anchor_status)
  TV_FIELD(tarvane::globals::records::KeyframeStatus, opacity_status)
  TV_FIELD(tarvane::globals::records::KeyframeStatus, position_status)
  TV_FIELD(tarvane::globals::records::KeyframeStatus, rotation_status)
  TV_FIELD(tarvane::globals::records::KeyframeStatus, scale_status)
 public:
  friend bool operator==(const SampledTransform&, const SampledTransform&) = default;
};

// A clip found by its ids, with the kind of the track that holds it.
struct ResolvedClip {
  Q_GADGET
  QML_VALUE_TYPE(resolvedClip)
  TV_FIELD(bool, found)
  TV_FIELD(int, track_kind)
  TV_FIELD(tarvane::globals::records::ClipInfo, clip)
 public:
  friend bool operator==(const ResolvedClip&, const ResolvedClip&) = default;
};

}  // namespace tarvane::globals::records
