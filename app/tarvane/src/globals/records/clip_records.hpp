#pragma once
// The QML value types of one clip (records/clip_records.hpp): the clip, its
// keyframe rows, its effects and its caption style.

#include "globals/records/record_gadget.hpp"
#include "records/clip_records.hpp"

namespace tarvane::globals::records {

struct KeyframeRow : ui::KeyframeRow {
  Q_GADGET
  TV_RECORD_GADGET(KeyframeRow)
};

struct EffectParamRow : ui::EffectParamRow {
  Q_GADGET
  TV_RECORD_GADGET(EffectParamRow)
};

struct EffectRow : ui::EffectRow {
  Q_GADGET
  TV_RECORD_GADGET(EffectRow)
};

struct UiTextStyle : ui::UiTextStyle {
  Q_GADGET
  QML_VALUE_TYPE(uiTextStyle)
  TV_RECORD_GADGET(UiTextStyle)
};

struct ClipInfo : ui::ClipInfo {
  Q_GADGET
  QML_VALUE_TYPE(clipInfo)
  TV_RECORD_GADGET(ClipInfo)
};

}  // namespace tarvane::globals::records
