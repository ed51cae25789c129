#pragma once
// Keyframe commands of the timeline clip view and its keyframe marks.
#include <QVariantMap>
#include "globals/global_base.hpp"
#include "globals/records/clip_records.hpp"

namespace tarvane::globals {

class KeyframeState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_CALLBACK(void, remove_keyframes, (const QString& clip_id, int frame), (clip_id, frame))
  TV_CALLBACK(void, retime_keyframes, (const QString& clip_id, int from_frame, int to_frame),
              (clip_id, from_frame, to_frame))
  // The timeline frames of the clip's transform keyframes, ascending.
  TV_CALLBACK(QVariantList, transform_keyframe_frames, (const records::ClipInfo& clip), (clip))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
