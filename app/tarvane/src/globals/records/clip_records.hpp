#pragma once
// The records of one clip as the timeline clip view and the inspectors see
// it: the clip itself, its keyframe rows, its effects and its caption style.
// Lists inside a clip are short, so they are plain lists of records
// (QVariantList) rather than models.

#include "globals/records/record_field.hpp"

namespace tarvane::globals::records {

// One keyframe of a clip property. `tick` is a timeline frame (clip start
// plus the keyframe's offset; speed-ramp points use thousandths of the clip
// length). Position and anchor rows carry x in `value` and y in `value_y`.
struct KeyframeRow {
  Q_GADGET
  QML_VALUE_TYPE(keyframeRow)
  TV_FIELD(QList<float>, bezier)  // x1, y1, x2, y2 for a bezier easing, else zeros
  TV_FIELD(int, easing)           // 0 linear, 1 ease in, 2 ease out, 3 ease in-out, 4 bezier
  TV_FIELD(int, tick)
  TV_FIELD(float, value)
  TV_FIELD(float, value_y)
 public:
  friend bool operator==(const KeyframeRow&, const KeyframeRow&) = default;
};

struct EffectParamRow {
  Q_GADGET
  QML_VALUE_TYPE(effectParamRow)
  TV_FIELD(QString, label)
  TV_FIELD(QString, name)
  TV_FIELD(float, max)
  TV_FIELD(float, min)
  TV_FIELD(float, value)
 public:
  friend bool operator==(const EffectParamRow&, const EffectParamRow&) = default;
};

struct EffectRow {
  Q_GADGET
  QML_VALUE_TYPE(effectRow)
  TV_FIELD(QString, effect_id)
  TV_FIELD(QString, name)
  TV_FIELD(QVariantList, params)  // effectParamRow
 public:
  friend bool operator==(const EffectRow&, const EffectRow&) = default;
};

// A caption style as the text inspector edits it. `case` is 0 normal,
// 1 upper, 2 lower, 3 title; alignments are 0 left/top, 1 centre, 2
// right/bottom. The defaults are those of a new text.
struct UiTextStyle {
  Q_GADGET
  QML_VALUE_TYPE(uiTextStyle)
  Q_PROPERTY(int case MEMBER text_case)

 public:
  int text_case = 0;
  TV_FIELD(QString, font)
  TV_FIELD_INIT(int, align_h, 1)
  TV_FIELD_INIT(int, align_v, 1)
  TV_FIELD_INIT(QColor, background_color, QColor(Qt::black))
  TV_FIELD_INIT(float, background_opacity, 1.0f)
  TV_FIELD(float, background_radius)
  TV_FIELD_INIT(QColor, fill, QColor(Qt::white))
  TV_FIELD(float, letter_spacing)
  TV_FIELD_INIT(float, line_spacing, 1.2f)
  TV_FIELD_INIT(float, shadow_blur, 0.15f)
  TV_FIELD_INIT(QColor, shadow_color, QColor(Qt::black))
  TV_FIELD_INIT(float, shadow_distance, 5.0f)
  TV_FIELD_INIT(float, shadow_opacity, 230.0f / 255.0f)
  TV_FIELD_INIT(float, size, 90.0f)
  TV_FIELD_INIT(QColor, stroke_color, QColor(Qt::black))
  TV_FIELD_INIT(float, stroke_width, 6.0f)
  TV_FIELD(bool, background_on)
  TV_FIELD(bool, bold)
  TV_FIELD(bool, italic)
  TV_FIELD(bool, shadow_on)
  TV_FIELD(bool, stroke_on)
  TV_FIELD(bool, underline)
  TV_FIELD_INIT(bool, wrap, true)
 public:
  friend bool operator==(const UiTextStyle&, const UiTextStyle&) = default;
};

struct ClipInfo {
  Q_GADGET
  QML_VALUE_TYPE(clipInfo)
  // lists
  TV_FIELD(QList<int>, beats)       // beat marks as timeline frames
  TV_FIELD(QVariantList, effects)   // effectRow, chain order
  TV_FIELD(QVariantList, kf_anchor)  // keyframeRow, each
  TV_FIELD(QVariantList, kf_opacity)
  TV_FIELD(QVariantList, kf_position)
  TV_FIELD(QVariantList, kf_rotation)
  TV_FIELD(QVariantList, kf_scale)
  TV_FIELD(QVariantList, kf_volume)
  TV_FIELD(QVariantList, speed_points)
  TV_FIELD(QList<float>, speed_samples)
  // timing: frames at start_num/start_den and duration_num/duration_den
  TV_FIELD(int, duration)
  TV_FIELD(int, duration_den)
  TV_FIELD(int, duration_num)
  TV_FIELD(int, start)
  TV_FIELD(int, start_den)
  TV_FIELD(int, start_num)
  // texts
  TV_FIELD(QString, duration_text)
  TV_FIELD(QString, kind)
  TV_FIELD(QString, id)
  TV_FIELD(QString, link)
  TV_FIELD(QString, media)
  TV_FIELD(QString, name)
  TV_FIELD(QString, speed_label)
  TV_FIELD(QString, text)
  TV_FIELD(QString, volume_path)
  TV_FIELD(tarvane::globals::records::UiTextStyle, style)
  // numbers
  TV_FIELD(float, crop_h)
  TV_FIELD(float, crop_w)
  TV_FIELD(float, crop_x)
  TV_FIELD(float, crop_y)
  TV_FIELD(float, fade_in)
  TV_FIELD(float, fade_out)
  TV_FIELD(QColor, fill)
  TV_FIELD(int, head_room)
  TV_FIELD(int, tail_room)
  TV_FIELD(int, content_height)
  TV_FIELD(int, content_width)
  TV_FIELD(float, shape_height)
  TV_FIELD(float, shape_width)
  TV_FIELD(float, source_in_s)
  TV_FIELD(float, speed)
  TV_FIELD(float, ramp_average)
  TV_FIELD(float, anchor_x)
  TV_FIELD(float, anchor_y)
  TV_FIELD(float, opacity)
  TV_FIELD(float, position_x)
  TV_FIELD(float, position_y)
  TV_FIELD(float, rotation)
  TV_FIELD(float, scale)
  TV_FIELD(float, volume)
  // flags
  TV_FIELD(bool, denoise)
  TV_FIELD(bool, flip_h)
  TV_FIELD(bool, flip_v)
  TV_FIELD(bool, has_audio)
  TV_FIELD(bool, has_ramp)
  TV_FIELD(bool, has_volume_keys)
  TV_FIELD(bool, preserve_pitch)
  TV_FIELD(bool, reversed)
 public:
  friend bool operator==(const ClipInfo&, const ClipInfo&) = default;
};

}  // namespace tarvane::globals::records
