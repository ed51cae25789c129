#pragma once
// The clip inspector's font list and commands, plus its pure computations
// (sampling, anchor compensation, clip lookup, voice lanes, font filter).
#include <QPointF>
#include <QStringList>
#include <QVariantMap>
#include "globals/global_base.hpp"
#include "globals/records/project_records.hpp"
#include "globals/records/sample_records.hpp"

namespace tarvane::globals {

class InspectorState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_STATE(QStringList, font_families, {})

  // 1
  TV_CALLBACK(records::SampledTransform, sample_transform,
              (const records::ClipInfo& clip, int frame), (clip, frame))
  TV_CALLBACK(void, clear_beats, (const QString& clip_id), (clip_id))
  TV_CALLBACK(void, clear_override, (int frame), (frame))
  TV_CALLBACK(void, clear_transform_override, (int frame), (frame))
  // 5
  TV_CALLBACK(QPointF, compensate_anchor,
              (const records::TimelineView& timeline, const records::ClipInfo& clip, int frame,
               float anchor_x, float anchor_y, float scale, float rotation),
              (timeline, clip, frame, anchor_x, anchor_y, scale, rotation))
  TV_CALLBACK(void, detect_beats, (const QString& clip_id), (clip_id))
  TV_CALLBACK(void, duck_under_voice, (const QString& clip_id), (clip_id))
  // 8
  TV_CALLBACK(records::SampledAudio, sample_audio, (const records::ClipInfo& clip, int frame),
              (clip, frame))
  // The clip shown first, then the other selected clips: one undo step.
  TV_CALLBACK(void, fit_to_canvas, (const QStringList& clip_ids, bool fill, int frame),
              (clip_ids, fill, frame))
  // The transform rows' commit while other clips are selected with the one
  // shown: what it changes goes to every selected picture, one undo step.
  TV_CALLBACK(void, set_selection_transform,
              (const QString& clip_id, float position_x, float position_y, float anchor_x,
               float anchor_y, float scale, float rotation, float opacity, int frame),
              (clip_id, position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity,
               frame))
  TV_CALLBACK(void, preview_shape_size,
              (const QString& clip_id, float width, float height, int frame),
              (clip_id, width, height, frame))
  // `style` is the caption style record (uiTextStyle, or a JS object with its fields).
  TV_CALLBACK(void, preview_generator,
              (const QString& clip_id, const QString& text, const QVariant& style, int frame),
              (clip_id, text, style, frame))
  TV_CALLBACK(void, remove_param_keyframe,
              (const QString& clip_id, const QString& param, int frame), (clip_id, param, frame))
  // 13
  TV_CALLBACK(records::ResolvedClip, find_clip,
              (const records::TimelineView& timeline, const QString& track_id,
               const QString& clip_id),
              (timeline, track_id, clip_id))
  // True when an audio track other than `track_id` is the voice (duck source).
  TV_CALLBACK(bool, audio_track_is_voice,
              (const records::TimelineView& timeline, const QString& track_id),
              (timeline, track_id))
  TV_CALLBACK(QStringList, filter_fonts, (const QString& query, const QStringList& fonts),
              (query, fonts))
  // 16
  TV_CALLBACK(void, set_clip_audio,
              (const QString& clip_id, float volume, float fade_in_s, float fade_out_s),
              (clip_id, volume, fade_in_s, fade_out_s))
  TV_CALLBACK(void, set_clip_crop,
              (const QString& clip_id, float x, float y, float w, float h, bool flip_h,
               bool flip_v),
              (clip_id, x, y, w, h, flip_h, flip_v))
  TV_CALLBACK(void, set_clip_fades, (const QString& clip_id, float fade_in_s, float fade_out_s),
              (clip_id, fade_in_s, fade_out_s))
  TV_CALLBACK(void, set_clip_pitch, (const QString& clip_id, bool preserve), (clip_id, preserve))
  TV_CALLBACK(void, set_clip_speed, (const QString& clip_id, int num, int den, bool reversed),
              (clip_id, num, den, reversed))
  TV_CALLBACK(void, set_denoise, (const QString& clip_id, bool on), (clip_id, on))
  TV_CALLBACK(void, set_param_keyframe,
              (const QString& clip_id, const QString& param, int frame, float x, float y,
               int easing),
              (clip_id, param, frame, x, y, easing))
  TV_CALLBACK(void, resize_shape, (const QString& clip_id, float width, float height),
              (clip_id, width, height))
  TV_CALLBACK(void, set_speed_curve_preset, (const QString& clip_id, const QString& preset),
              (clip_id, preset))
  TV_CALLBACK(void, set_speed_curve_point, (const QString& clip_id, int index, float speed),
              (clip_id, index, speed))
  TV_CALLBACK(void, set_generator,
              (const QString& clip_id, const QString& text, const QVariant& style),
              (clip_id, text, style))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
