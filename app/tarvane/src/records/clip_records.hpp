#pragma once
// One clip as the timeline clip view and the inspectors see it, with its
// keyframe rows, its effects and its caption style. Built by the preview
// worker's projection; the pure helpers read it.

#include "records/record_fields.hpp"

namespace tarvane::ui {

// One keyframe of a clip property. `tick` is a timeline frame (clip start
// plus the keyframe's offset; speed-ramp points use thousandths of the clip
// length). Position and anchor rows carry x in `value` and y in `value_y`.
#define TV_RECORD_KeyframeRow(F, A)                                              \
  F(Int, tick)                                                                   \
  F(Int, easing) /* 0 linear, 1 ease in, 2 ease out, 3 ease in-out, 4 bezier */ \
  F(Float, value)                                                                \
  F(Float, value_y)                                                              \
  F(Quad, bezier) /* x1, y1, x2, y2 for a bezier easing, else zeros */
struct KeyframeRow {
  TV_PLAIN_RECORD(KeyframeRow)
};

// One parameter of an effect: its catalogue label and id, range and value.
#define TV_RECORD_EffectParamRow(F, A) \
  F(Text, label)                       \
  F(Text, name)                        \
  F(Float, max)                        \
  F(Float, min)                        \
  F(Float, value)
struct EffectParamRow {
  TV_PLAIN_RECORD(EffectParamRow)
};

#define TV_RECORD_EffectRow(F, A) \
  F(Text, effect_id)              \
  F(Text, name)                   \
  F(List(EffectParamRow), params)
struct EffectRow {
  TV_PLAIN_RECORD(EffectRow)
};

// A caption style as the text inspector edits it. `case` is 0 normal,
// 1 upper, 2 lower, 3 title; alignments are 0 left/top, 1 centre, 2
// right/bottom. Fill and stroke colours keep their own alpha; background and
// shadow take theirs from the opacity, and each of the three parts counts
// only while its `_on` flag is set. The defaults are the style of a new text.
#define TV_RECORD_UiTextStyle(F, A)                   \
  A(Int, text_case, case)                             \
  F(Text, font)                                       \
  F(Int, align_h, 1)                                  \
  F(Int, align_v, 1)                                  \
  F(Color, background_color, 0, 0, 0, 255)            \
  F(Float, background_opacity, 1.0f)                  \
  F(Float, background_radius)                         \
  F(Color, fill, 255, 255, 255, 255)                  \
  F(Float, letter_spacing)                            \
  F(Float, line_spacing, 1.2f)                        \
  F(Float, shadow_blur, 0.15f)                        \
  F(Color, shadow_color, 0, 0, 0, 255)                \
  F(Float, shadow_distance, 5.0f)                     \
  F(Float, shadow_opacity, 230.0f / 255.0f)           \
  F(Float, size, 90.0f)                               \
  F(Color, stroke_color, 0, 0, 0, 255)                \
  F(Float, stroke_width, 6.0f)                        \
  F(Bool, background_on)                              \
  F(Bool, bold)                                       \
  F(Bool, italic)                                     \
  F(Bool, shadow_on)                                  \
  F(Bool, stroke_on)                                  \
  F(Bool, underline)                                  \
  F(Bool, wrap, true)
struct UiTextStyle {
  TV_PLAIN_RECORD(UiTextStyle)
};

// Timing is in frames: start at start_num/start_den and duration at
// duration_num/duration_den frames per second. The transform and the volume
// are their values at the clip's first frame, used where the matching
// keyframe list is empty.
#define TV_RECORD_ClipInfo(F, A)                                                   \
  F(Ints, beats) /* beat marks as timeline frames */                               \
  F(Ints, shot_changes) /* where another shot starts, as timeline frames */        \
  F(List(EffectRow), effects) /* chain order */                                    \
  F(List(KeyframeRow), kf_anchor)                                                  \
  F(List(KeyframeRow), kf_opacity)                                                 \
  F(List(KeyframeRow), kf_position)                                                \
  F(List(KeyframeRow), kf_rotation)                                                \
  F(List(KeyframeRow), kf_scale)                                                   \
  F(List(KeyframeRow), kf_volume)                                                  \
  F(List(KeyframeRow), kf_own_volume) /* while `ducked`: the user's own keys */      \
  F(List(KeyframeRow), speed_points)                                               \
  F(Floats, speed_samples)                                                         \
  F(Floats, ramp_source_times) /* see ramp_source_times() */                       \
  F(Int, duration)                                                                 \
  F(Int, duration_den)                                                             \
  F(Int, duration_num)                                                             \
  F(Int, start)                                                                    \
  F(Int, start_den)                                                                \
  F(Int, start_num)                                                                \
  F(Text, duration_text)                                                           \
  F(Text, kind) /* "text", "solid", "rect", "ellipse"; empty for other clips */    \
  F(Text, id)                                                                      \
  F(Text, link) /* link group id, empty when unlinked */                           \
  F(Text, media) /* media id, empty for generated clips */                         \
  F(Text, heard_media) /* the one heard: a multicam clip's sound angle's */        \
  F(Text, name)                                                                    \
  F(Text, speed_label)                                                             \
  F(Text, sync_offset) /* "+1.00s": how far a linked clip of the same file has  */  \
  /* slipped from it, later positive; empty while they are in step */               \
  F(Text, text)                                                                    \
  F(Text, volume_path)                                                             \
  F(Record(UiTextStyle), style)                                                    \
  F(Float, crop_h) /* fractions of the frame; no crop while w or h is not positive */ \
  F(Float, crop_w)                                                                 \
  F(Float, crop_x)                                                                 \
  F(Float, crop_y)                                                                 \
  F(Float, fade_in) /* seconds */                                                  \
  F(Float, fade_out)                                                               \
  F(Color, fill)                                                                   \
  F(Int, head_room) /* frames the start may move earlier */                        \
  F(Int, tail_room) /* frames the end may move later */                            \
  F(Int, past_end) /* frames at the end that lie past the file's end, shown as nothing */ \
  F(Int, content_height) /* content size in pixels, 0 when unknown */              \
  F(Int, content_width)                                                            \
  F(Int, every_picture_num) /* the speed that shows each picture once, when the */ \
  F(Int, every_picture_den) /* footage's rate is twice the timeline's; else 0 */  \
  F(Int, multicam_angles) /* the angles of its multicam clip; 0: a plain clip */  \
  F(Int, angle) /* of a multicam clip's piece: the one shown, from 1 */          \
  F(Int, audio_angle) /* and the one heard */                                      \
  F(Float, box_height) /* what a generated clip draws, in canvas pixels; */       \
  F(Float, box_width) /* the whole content while either side is not positive */  \
  F(Float, box_x) /* the box's centre less the content's centre */              \
  F(Float, box_y)                                                                  \
  F(Float, shape_height)                                                           \
  F(Float, shape_width)                                                            \
  F(Float, source_in_s)                                                            \
  F(Float, speed)                                                                  \
  F(Float, ramp_average)                                                           \
  F(Float, anchor_x)                                                               \
  F(Float, anchor_y)                                                               \
  F(Float, opacity)                                                                \
  F(Float, position_x)                                                             \
  F(Float, position_y)                                                             \
  F(Float, rotation) /* degrees */                                                 \
  F(Float, scale)                                                                  \
  F(Float, volume)                                                                 \
  F(Float, own_volume) /* while `ducked`: the user's level at the first frame */    \
  F(Bool, denoise)                                                                 \
  F(Bool, flip_h)                                                                  \
  F(Bool, flip_v)                                                                  \
  F(Bool, has_audio)                                                               \
  F(Bool, has_ramp)                                                                \
  F(Bool, has_volume_keys)                                                         \
  F(Bool, ducked) /* a duck lowered the volume; the user's level is kept apart */  \
  F(Bool, preserve_pitch)                                                          \
  F(Bool, reversed)
struct ClipInfo {
  TV_PLAIN_RECORD(ClipInfo)
};

}  // namespace tarvane::ui
