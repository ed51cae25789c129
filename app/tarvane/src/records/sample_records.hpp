#pragma once
// Results of the inspector's pure helpers: sampled values with their
// keyframe state, and a clip looked up by its ids.

#include "records/clip_records.hpp"

namespace tarvane::ui {

// Keyframes of one property around a frame: the easing of the keyframe on
// the frame and the nearest earlier and later keyframe frames (-1 for none).
#define TV_RECORD_KeyframeStatus(F, A) \
  F(Int, easing)                       \
  F(Int, next, -1)                     \
  F(Int, prev, -1)                     \
  F(Bool, has_keyframes)               \
  F(Bool, on_keyframe)
struct KeyframeStatus {
  TV_PLAIN_RECORD(KeyframeStatus)
};

#define TV_RECORD_SampledAudio(F, A) \
  F(Float, value)                    \
  F(Record(KeyframeStatus), status)
struct SampledAudio {
  TV_PLAIN_RECORD(SampledAudio)
};

// The transform at a frame and the keyframe state of each property's list.
#define TV_RECORD_SampledTransform(F, A)    \
  F(Float, anchor_x)                        \
  F(Float, anchor_y)                        \
  F(Float, opacity)                         \
  F(Float, position_x)                      \
  F(Float, position_y)                      \
  F(Float, rotation)                        \
  F(Float, scale)                           \
  F(Record(KeyframeStatus), anchor_status)  \
  F(Record(KeyframeStatus), opacity_status) \
  F(Record(KeyframeStatus), position_status) \
  F(Record(KeyframeStatus), rotation_status) \
  F(Record(KeyframeStatus), scale_status)
struct SampledTransform {
  TV_PLAIN_RECORD(SampledTransform)
};

// A clip found by its ids, with the kind of the track that holds it.
#define TV_RECORD_ResolvedClip(F, A) \
  F(Bool, found)                     \
  F(Int, track_kind)                 \
  F(Record(ClipInfo), clip)
struct ResolvedClip {
  TV_PLAIN_RECORD(ResolvedClip)
};

}  // namespace tarvane::ui
