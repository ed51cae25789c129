#include "shell/qml_records.hpp"

#include "globals/record_list_model.hpp"

namespace tarvane::shell::qml {
namespace {

std::string text(const QString& s) { return s.toStdString(); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

UiColor to_color(const QColor& c) {
  if (!c.isValid()) return {};
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue()), static_cast<std::uint8_t>(c.alpha())};
}
QColor from_color(const UiColor& c) { return QColor(c.r, c.g, c.b, c.a); }

// The rows of a model field, in order; none for a missing or foreign model.
QVariantList model_rows(QAbstractItemModel* model) {
  const auto* records = qobject_cast<const globals::RecordListModel*>(model);
  return records != nullptr ? records->rows() : QVariantList{};
}

std::vector<KeyframeRow> to_keyframes(const QVariantList& list) {
  std::vector<KeyframeRow> rows;
  rows.reserve(static_cast<std::size_t>(list.size()));
  for (const QVariant& item : list) {
    const auto k = item.value<rec::KeyframeRow>();
    KeyframeRow row;
    row.tick = k.tick;
    row.easing = k.easing;
    row.value = k.value;
    row.value_y = k.value_y;
    for (std::size_t i = 0; i < row.bezier.size() && i < static_cast<std::size_t>(k.bezier.size());
         ++i) {
      row.bezier[i] = k.bezier.at(static_cast<qsizetype>(i));
    }
    rows.push_back(row);
  }
  return rows;
}

QVariantList from_keyframes(const std::vector<KeyframeRow>& rows) {
  QVariantList out;
  for (const auto& r : rows) {
    rec::KeyframeRow k;
    k.tick = r.tick;
    k.easing = r.easing;
    k.value = r.value;
    k.value_y = r.value_y;
    k.bezier = {r.bezier[0], r.bezier[1], r.bezier[2], r.bezier[3]};
    out.push_back(QVariant::fromValue(k));
  }
  return out;
}

}  // namespace

std::vector<std::string> to_ids(const QStringList& ids) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(ids.size()));
  for (const auto& id : ids) out.push_back(id.toStdString());
  return out;
}

ClipInfo to_clip(const rec::ClipInfo& m) {
  ClipInfo c;
  c.id = text(m.id);
  c.link = text(m.link);
  c.media = text(m.media);
  c.kind = text(m.kind);
  c.name = text(m.name);
  c.start = m.start;
  c.start_num = m.start_num;
  c.start_den = m.start_den;
  c.duration = m.duration;
  c.duration_num = m.duration_num;
  c.duration_den = m.duration_den;
  c.beats.assign(m.beats.begin(), m.beats.end());
  c.head_room = m.head_room;
  c.tail_room = m.tail_room;
  c.content_width = m.content_width;
  c.content_height = m.content_height;
  c.crop_x = m.crop_x;
  c.crop_y = m.crop_y;
  c.crop_w = m.crop_w;
  c.crop_h = m.crop_h;
  c.position_x = m.position_x;
  c.position_y = m.position_y;
  c.anchor_x = m.anchor_x;
  c.anchor_y = m.anchor_y;
  c.scale = m.scale;
  c.rotation = m.rotation;
  c.opacity = m.opacity;
  c.volume = m.volume;
  c.kf_position = to_keyframes(m.kf_position);
  c.kf_anchor = to_keyframes(m.kf_anchor);
  c.kf_scale = to_keyframes(m.kf_scale);
  c.kf_rotation = to_keyframes(m.kf_rotation);
  c.kf_opacity = to_keyframes(m.kf_opacity);
  c.kf_volume = to_keyframes(m.kf_volume);
  return c;
}

TimelineView to_timeline(const rec::TimelineView& m) {
  TimelineView t;
  t.fps_num = m.fps_num;
  t.fps_den = m.fps_den;
  t.canvas_width = m.canvas_width;
  t.canvas_height = m.canvas_height;
  t.drop_frame = m.drop_frame;
  for (const QVariant& item : model_rows(m.tracks)) {
    const auto tm = item.value<rec::TrackRow>();
    TrackRow track;
    for (const QVariant& clip : model_rows(tm.clips))
      track.clips.push_back(to_clip(clip.value<rec::ClipInfo>()));
    track.id = text(tm.id);
    track.name = text(tm.name);
    track.color = to_color(tm.color);
    track.kind = tm.kind;
    track.enabled = tm.enabled;
    track.muted = tm.muted;
    track.locked = tm.locked;
    track.duck_source = tm.duck_source;
    t.tracks.push_back(std::move(track));
  }
  return t;
}

TransformEdit to_transform_edit(const rec::TransformEdit& m) {
  TransformEdit e;
  e.anchor_x = m.anchor_x;
  e.anchor_y = m.anchor_y;
  e.guide_x = m.guide_x;
  e.guide_y = m.guide_y;
  e.opacity = m.opacity;
  e.position_x = m.position_x;
  e.position_y = m.position_y;
  e.rotation = m.rotation;
  e.scale = m.scale;
  e.changed = m.changed;
  e.snap_h = m.snap_h;
  e.snap_v = m.snap_v;
  e.valid = m.valid;
  return e;
}

rec::ClipInfo from(const ClipInfo& c) {
  rec::ClipInfo m;
  m.id = qs(c.id);
  m.link = qs(c.link);
  m.media = qs(c.media);
  m.kind = qs(c.kind);
  m.name = qs(c.name);
  m.start = c.start;
  m.start_num = c.start_num;
  m.start_den = c.start_den;
  m.duration = c.duration;
  m.duration_num = c.duration_num;
  m.duration_den = c.duration_den;
  m.beats = QList<int>(c.beats.begin(), c.beats.end());
  m.head_room = c.head_room;
  m.tail_room = c.tail_room;
  m.content_width = c.content_width;
  m.content_height = c.content_height;
  m.crop_x = c.crop_x;
  m.crop_y = c.crop_y;
  m.crop_w = c.crop_w;
  m.crop_h = c.crop_h;
  m.position_x = c.position_x;
  m.position_y = c.position_y;
  m.anchor_x = c.anchor_x;
  m.anchor_y = c.anchor_y;
  m.scale = c.scale;
  m.rotation = c.rotation;
  m.opacity = c.opacity;
  m.volume = c.volume;
  m.kf_position = from_keyframes(c.kf_position);
  m.kf_anchor = from_keyframes(c.kf_anchor);
  m.kf_scale = from_keyframes(c.kf_scale);
  m.kf_rotation = from_keyframes(c.kf_rotation);
  m.kf_opacity = from_keyframes(c.kf_opacity);
  m.kf_volume = from_keyframes(c.kf_volume);
  return m;
}

rec::ClipSelection from(const ClipSelection& s) {
  rec::ClipSelection m;
  m.clip = qs(s.clip);
  m.track = qs(s.track);
  for (const auto& id : s.clips) m.clips << qs(id);
  return m;
}

rec::ClipGhost from(const ClipGhost& g) {
  rec::ClipGhost m;
  m.color = from_color(g.color);
  m.duration = g.duration;
  m.track_index = g.track_index;
  m.start = g.start;
  return m;
}

QVariantList from(const std::vector<ClipGhost>& ghosts) {
  QVariantList out;
  for (const auto& g : ghosts) out.push_back(QVariant::fromValue(from(g)));
  return out;
}

rec::SnapResult from(const SnapResult& r) {
  rec::SnapResult m;
  m.frame = r.frame;
  m.start = r.start;
  m.snapped = r.snapped;
  return m;
}

rec::DragPlacement from(const DragPlacement& p) {
  rec::DragPlacement m;
  m.track_id = qs(p.track_id);
  m.insert_at = p.insert_at;
  m.duration = p.duration;
  m.start = p.start;
  m.snap_frame = p.snap_frame;
  m.track_index = p.track_index;
  m.snapped = p.snapped;
  m.ripple = p.ripple;
  m.new_track = p.new_track;
  m.unchanged = p.unchanged;
  m.valid = p.valid;
  return m;
}

rec::DropPlacement from(const DropPlacement& p) {
  rec::DropPlacement m;
  m.track_id = qs(p.track_id);
  m.insert_at = p.insert_at;
  m.start = p.start;
  m.snap_frame = p.snap_frame;
  m.track_index = p.track_index;
  m.snapped = p.snapped;
  m.ripple = p.ripple;
  return m;
}

rec::TrimPlacement from(const TrimPlacement& p) {
  rec::TrimPlacement m;
  m.ghosts = from(p.ghosts);
  m.duration = p.duration;
  m.start = p.start;
  m.snap_frame = p.snap_frame;
  m.snapped = p.snapped;
  m.unchanged = p.unchanged;
  m.valid = p.valid;
  return m;
}

rec::GroupPlacement from(const GroupPlacement& p) {
  rec::GroupPlacement m;
  m.ghosts = from(p.ghosts);
  for (const auto& move : p.moves) {
    rec::ClipMove r;
    r.clip_id = qs(move.clip_id);
    r.track_id = qs(move.track_id);
    r.start = move.start;
    m.moves.push_back(QVariant::fromValue(r));
  }
  m.delta = p.delta;
  m.track_delta = p.track_delta;
  m.snap_frame = p.snap_frame;
  m.snapped = p.snapped;
  m.unchanged = p.unchanged;
  m.valid = p.valid;
  return m;
}

rec::ViewerTransform from(const ViewerTransform& v) {
  rec::ViewerTransform m;
  m.pan_x = v.pan_x;
  m.pan_y = v.pan_y;
  m.zoom = v.zoom;
  return m;
}

rec::TransformEdit from(const TransformEdit& e) {
  rec::TransformEdit m;
  m.anchor_x = e.anchor_x;
  m.anchor_y = e.anchor_y;
  m.guide_x = e.guide_x;
  m.guide_y = e.guide_y;
  m.opacity = e.opacity;
  m.position_x = e.position_x;
  m.position_y = e.position_y;
  m.rotation = e.rotation;
  m.scale = e.scale;
  m.changed = e.changed;
  m.snap_h = e.snap_h;
  m.snap_v = e.snap_v;
  m.valid = e.valid;
  return m;
}

rec::SelectionOverlay from(const SelectionOverlay& o) {
  rec::SelectionOverlay m;
  m.anchor_x = o.anchor_x;
  m.anchor_y = o.anchor_y;
  m.handle_x = o.handle_x;
  m.handle_y = o.handle_y;
  m.x0 = o.x0;
  m.x1 = o.x1;
  m.x2 = o.x2;
  m.x3 = o.x3;
  m.y0 = o.y0;
  m.y1 = o.y1;
  m.y2 = o.y2;
  m.y3 = o.y3;
  m.valid = o.valid;
  return m;
}

rec::ResolvedClip from(const ResolvedClip& r) {
  rec::ResolvedClip m;
  m.found = r.found;
  m.track_kind = r.track_kind;
  m.clip = from(r.clip);
  return m;
}

rec::KeyframeStatus from(const KeyframeStatus& k) {
  rec::KeyframeStatus m;
  m.easing = k.easing;
  m.next = k.next;
  m.prev = k.prev;
  m.has_keyframes = k.has_keyframes;
  m.on_keyframe = k.on_keyframe;
  return m;
}

rec::SampledAudio from(const SampledAudio& a) {
  rec::SampledAudio m;
  m.value = a.value;
  m.status = from(a.status);
  return m;
}

rec::SampledTransform from(const SampledTransform& s) {
  rec::SampledTransform m;
  m.anchor_x = s.anchor_x;
  m.anchor_y = s.anchor_y;
  m.opacity = s.opacity;
  m.position_x = s.position_x;
  m.position_y = s.position_y;
  m.rotation = s.rotation;
  m.scale = s.scale;
  m.anchor_status = from(s.anchor_status);
  m.opacity_status = from(s.opacity_status);
  m.position_status = from(s.position_status);
  m.rotation_status = from(s.rotation_status);
  m.scale_status = from(s.scale_status);
  return m;
}

rec::RulerTick from(const RulerTick& t) {
  rec::RulerTick m;
  m.label = qs(t.label);
  m.x = t.x;
  m.major = t.major;
  return m;
}

}  // namespace tarvane::shell::qml
