#pragma once
// The QML value types of the inspector's pure helpers' results
// (records/sample_records.hpp).

#include "globals/records/clip_records.hpp"
#include "records/sample_records.hpp"

namespace tarvane::globals::records {

struct KeyframeStatus : ui::KeyframeStatus {
  Q_GADGET
  TV_RECORD_GADGET(KeyframeStatus)
};

struct SampledAudio : ui::SampledAudio {
  Q_GADGET
  TV_RECORD_GADGET(SampledAudio)
};

struct SampledTransform : ui::SampledTransform {
  Q_GADGET
  TV_RECORD_GADGET(SampledTransform)
};

struct ResolvedClip : ui::ResolvedClip {
  Q_GADGET
  QML_VALUE_TYPE(resolvedClip)
  TV_RECORD_GADGET(ResolvedClip)
};

}  // namespace tarvane::globals::records
