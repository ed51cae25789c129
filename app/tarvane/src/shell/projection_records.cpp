#include "shell/projection_records.hpp"

#include <utility>

namespace tarvane::shell {
namespace {

namespace rec = globals::records;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QColor color(const models::Rgba& c) { return QColor(c[0], c[1], c[2], c[3]); }

// Red in the lowest byte.
QColor unpacked(std::uint32_t rgba) {
  return QColor(static_cast<int>(rgba & 0xFFU), static_cast<int>((rgba >> 8) & 0xFFU),
                static_cast<int>((rgba >> 16) & 0xFFU), static_cast<int>((rgba >> 24) & 0xFFU));
}

int saturated(std::uint32_t v) { return v > 2147483647U ? 2147483647 : static_cast<int>(v); }

QVariantList keyframes(const std::vector<engine::KeyframeRow>& rows) {
  QVariantList out;
  out.reserve(static_cast<qsizetype>(rows.size()));
  for (const auto& r : rows) {
    rec::KeyframeRow k;
    k.bezier = {r.bezier[0], r.bezier[1], r.bezier[2], r.bezier[3]};
    k.easing = r.easing;
    k.tick = r.tick;
    k.value = r.value;
    k.value_y = r.value_y;
    out.push_back(QVariant::fromValue(k));
  }
  return out;
}

QVariantList effects(const std::vector<engine::EffectRow>& rows) {
  QVariantList out;
  for (const auto& e : rows) {
    rec::EffectRow row;
    row.effect_id = qs(e.effect_id);
    row.name = qs(e.name);
    for (const auto& p : e.params) {
      rec::EffectParamRow param;
      param.label = qs(p.label);
      param.name = qs(p.name);
      param.max = p.max;
      param.min = p.min;
      param.value = p.value;
      row.params.push_back(QVariant::fromValue(param));
    }
    out.push_back(QVariant::fromValue(row));
  }
  return out;
}

rec::MediaRow to_record(const workers::MediaRow& m) {
  rec::MediaRow r;
  r.duration_text = qs(m.duration_text);
  r.id = qs(m.id);
  r.name = qs(m.name);
  r.path = qs(m.path);
  r.duration_frames = m.duration_frames;
  r.height = m.height;
  r.width = m.width;
  r.uses = m.uses;
  r.has_audio = m.has_audio;
  r.is_audio = m.is_audio;
  r.is_image = m.is_image;
  r.missing = m.missing;
  return r;
}

}  // namespace

rec::UiTextStyle to_record(const engine::UiTextStyle& s) {
  rec::UiTextStyle r;
  r.text_case = s.text_case;
  r.font = qs(s.font);
  r.align_h = s.align_h;
  r.align_v = s.align_v;
  r.background_color = color(s.background_color);
  r.background_opacity = s.background_opacity;
  r.background_radius = s.background_radius;
  r.fill = color(s.fill);
  r.letter_spacing = s.letter_spacing;
  r.line_spacing = s.line_spacing;
  r.shadow_blur = s.shadow_blur;
  r.shadow_color = color(s.shadow_color);
  r.shadow_distance = s.shadow_distance;
  r.shadow_opacity = s.shadow_opacity;
  r.size = s.size;
  r.stroke_color = color(s.stroke_color);
  r.stroke_width = s.stroke_width;
  r.background_on = s.background_on;
  r.bold = s.bold;
  r.italic = s.italic;
  r.shadow_on = s.shadow_on;
  r.stroke_on = s.stroke_on;
  r.underline = s.underline;
  r.wrap = s.wrap;
  return r;
}

rec::ClipInfo to_record(const engine::ClipInfo& c) {
  rec::ClipInfo r;
  r.beats = QList<int>(c.beats.begin(), c.beats.end());
  r.effects = effects(c.effects);
  r.kf_anchor = keyframes(c.kf_anchor);
  r.kf_opacity = keyframes(c.kf_opacity);
  r.kf_position = keyframes(c.kf_position);
  r.kf_rotation = keyframes(c.kf_rotation);
  r.kf_scale = keyframes(c.kf_scale);
  r.kf_volume = keyframes(c.kf_volume);
  r.speed_points = keyframes(c.speed_points);
  r.speed_samples = QList<float>(c.speed_samples.begin(), c.speed_samples.end());
  r.duration = c.duration;
  r.duration_den = c.duration_den;
  r.duration_num = c.duration_num;
  r.start = c.start;
  r.start_den = c.start_den;
  r.start_num = c.start_num;
  r.duration_text = qs(c.duration_text);
  r.kind = qs(c.kind);
  r.id = qs(c.id);
  r.link = qs(c.link);
  r.media = qs(c.media);
  r.name = qs(c.name);
  r.speed_label = qs(c.speed_label);
  r.text = qs(c.text);
  r.volume_path = qs(c.volume_path);
  r.style = to_record(c.style);
  r.crop_h = c.crop.h;
  r.crop_w = c.crop.w;
  r.crop_x = c.crop.x;
  r.crop_y = c.crop.y;
  r.fade_in = c.fade_in_s;
  r.fade_out = c.fade_out_s;
  r.fill = unpacked(c.fill);
  r.head_room = c.head_room;
  r.tail_room = c.tail_room;
  r.content_height = saturated(c.content_height);
  r.content_width = saturated(c.content_width);
  r.shape_height = c.shape_height;
  r.shape_width = c.shape_width;
  r.source_in_s = c.source_in_s;
  r.speed = c.speed;
  r.ramp_average = c.ramp_average;
  r.anchor_x = c.transform.anchor_point.x;
  r.anchor_y = c.transform.anchor_point.y;
  r.opacity = c.transform.opacity;
  r.position_x = c.transform.position.x;
  r.position_y = c.transform.position.y;
  r.rotation = c.transform.rotation;
  r.scale = c.transform.scale;
  r.volume = c.volume;
  r.denoise = c.denoise;
  r.flip_h = c.flip_h;
  r.flip_v = c.flip_v;
  r.has_audio = c.has_audio;
  r.has_ramp = c.has_ramp;
  r.has_volume_keys = c.has_volume_keys;
  r.preserve_pitch = c.preserve_pitch;
  r.reversed = c.reversed;
  return r;
}

rec::ProjectRows to_rows(const workers::ProjectProjection& p) {
  rec::ProjectRows rows;
  for (const auto& m : p.media) rows.media.push_back(to_record(m));
  rows.id = qs(p.id);
  rows.name = qs(p.name);

  const workers::TimelineView& t = p.timeline;
  rec::TimelineView& view = rows.timeline;
  view.id = qs(t.id);
  view.name = qs(t.name);
  view.fps_den = t.fps_den;
  view.fps_num = t.fps_num;
  for (const auto& m : t.markers) {
    rec::MarkerRow marker;
    marker.id = qs(m.id);
    marker.name = qs(m.name);
    marker.color = color(m.color);
    marker.tick = m.tick;
    view.markers.push_back(QVariant::fromValue(marker));
  }
  view.aspect = t.aspect;
  view.background = color(t.background);
  view.canvas_height = t.canvas_height;
  view.canvas_width = t.canvas_width;
  view.drop_frame = t.drop_frame;

  for (const auto& track : t.tracks) {
    rec::TrackRow row;
    for (const auto& tr : track.transitions) {
      rec::TransitionRow transition;
      transition.name = qs(tr.name);
      transition.clip = qs(tr.clip);
      transition.transition_id = qs(tr.transition_id);
      transition.cut_tick = tr.cut_tick;
      transition.duration = tr.duration;
      row.transitions.push_back(QVariant::fromValue(transition));
    }
    row.id = qs(track.id);
    row.name = qs(track.name);
    row.color = color(track.color);
    row.kind = track.kind;
    row.enabled = track.enabled;
    row.muted = track.muted;
    row.locked = track.locked;
    row.duck_source = track.duck_source;
    rows.tracks.push_back(std::move(row));
    QList<rec::ClipInfo> clips;
    clips.reserve(static_cast<qsizetype>(track.clips.size()));
    for (const auto& clip : track.clips) clips.push_back(to_record(clip));
    rows.clips.push_back(std::move(clips));
  }
  return rows;
}

void apply_projection(globals::EditorState& editor, const workers::ProjectionState& s) {
  editor.set_project(editor.project_models().apply(to_rows(s.project)));
  editor.set_missing_media_count(s.missing_media_count);
  editor.set_can_undo(s.can_undo);
  editor.set_can_redo(s.can_redo);
  const int revision = editor.projection_revision();
  editor.set_projection_revision(revision < 2147483647 ? revision + 1 : revision);
  editor.set_project_dirty(s.project_dirty);
  editor.set_has_project_path(s.has_project_path);
  editor.set_project_title(QString::fromStdString(s.project_title));
  editor.set_project_path(QString::fromStdString(s.project_path));
}

}  // namespace tarvane::shell
