#include "shell/qml_records.hpp"

namespace tarvane::shell::qml {
namespace {

std::int32_t i32(const QVariantMap& m, const char* key) { return m.value(key).toInt(); }
float f32(const QVariantMap& m, const char* key) { return m.value(key).toFloat(); }
bool flag(const QVariantMap& m, const char* key) { return m.value(key).toBool(); }
std::string text(const QVariantMap& m, const char* key) {
  return m.value(key).toString().toStdString();
}
QString qs(const std::string& s) { return QString::fromStdString(s); }

UiColor to_color(const QVariant& v) {
  const QColor c = v.value<QColor>();
  if (!c.isValid()) return {};
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue()), static_cast<std::uint8_t>(c.alpha())};
}
QColor from_color(const UiColor& c) { return QColor(c.r, c.g, c.b, c.a); }

std::vector<KeyframeRow> to_keyframes(const QVariant& v) {
  std::vector<KeyframeRow> rows;
  for (const QVariant& item : v.toList()) {
    const QVariantMap m = item.toMap();
    KeyframeRow row;
    row.tick = i32(m, "tick");
    row.easing = i32(m, "easing");
    row.value = f32(m, "value");
    row.value_y = f32(m, "value_y");
    const QVariantList bezier = m.value("bezier").toList();
    for (std::size_t i = 0; i < row.bezier.size() && i < static_cast<std::size_t>(bezier.size());
         ++i) {
      row.bezier[i] = bezier.at(static_cast<qsizetype>(i)).toFloat();
    }
    rows.push_back(row);
  }
  return rows;
}

QVariantList from_keyframes(const std::vector<KeyframeRow>& rows) {
  QVariantList out;
  for (const auto& r : rows) {
    out.push_back(QVariantMap{{"tick", r.tick},
                              {"easing", r.easing},
                              {"value", r.value},
                              {"value_y", r.value_y},
                              {"bezier", QVariantList{r.bezier[0], r.bezier[1], r.bezier[2],
                                                      r.bezier[3]}}});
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

ClipInfo to_clip(const QVariantMap& m) {
  ClipInfo c;
  c.id = text(m, "id");
  c.link = text(m, "link");
  c.media = text(m, "media");
  c.kind = text(m, "kind");
  c.name = text(m, "name");
  c.start = i32(m, "start");
  c.start_num = i32(m, "start_num");
  c.start_den = i32(m, "start_den");
  c.duration = i32(m, "duration");
  c.duration_num = i32(m, "duration_num");
  c.duration_den = i32(m, "duration_den");
  for (const QVariant& b : m.value("beats").toList()) c.beats.push_back(b.toInt());
  c.head_room = i32(m, "head_room");
  c.tail_room = i32(m, "tail_room");
  c.content_width = i32(m, "content_width");
  c.content_height = i32(m, "content_height");
  c.crop_x = f32(m, "crop_x");
  c.crop_y = f32(m, "crop_y");
  c.crop_w = f32(m, "crop_w");
  c.crop_h = f32(m, "crop_h");
  c.position_x = f32(m, "position_x");
  c.position_y = f32(m, "position_y");
  c.anchor_x = f32(m, "anchor_x");
  c.anchor_y = f32(m, "anchor_y");
  c.scale = f32(m, "scale");
  c.rotation = f32(m, "rotation");
  c.opacity = f32(m, "opacity");
  c.volume = f32(m, "volume");
  c.kf_position = to_keyframes(m.value("kf_position"));
  c.kf_anchor = to_keyframes(m.value("kf_anchor"));
  c.kf_scale = to_keyframes(m.value("kf_scale"));
  c.kf_rotation = to_keyframes(m.value("kf_rotation"));
  c.kf_opacity = to_keyframes(m.value("kf_opacity"));
  c.kf_volume = to_keyframes(m.value("kf_volume"));
  return c;
}

TimelineView to_timeline(const QVariantMap& m) {
  TimelineView t;
  t.fps_num = i32(m, "fps_num");
  t.fps_den = i32(m, "fps_den");
  t.canvas_width = f32(m, "canvas_width");
  t.canvas_height = f32(m, "canvas_height");
  t.drop_frame = flag(m, "drop_frame");
  for (const QVariant& item : m.value("tracks").toList()) {
    const QVariantMap tm = item.toMap();
    TrackRow track;
    for (const QVariant& clip : tm.value("clips").toList()) track.clips.push_back(to_clip(clip.toMap()));
    track.id = text(tm, "id");
    track.name = text(tm, "name");
    track.color = to_color(tm.value("color"));
    track.kind = i32(tm, "kind");
    track.enabled = flag(tm, "enabled");
    track.muted = flag(tm, "muted");
    track.locked = flag(tm, "locked");
    track.duck_source = flag(tm, "duck_source");
    t.tracks.push_back(std::move(track));
  }
  return t;
}

TransformEdit to_transform_edit(const QVariantMap& m) {
  TransformEdit e;
  e.anchor_x = f32(m, "anchor_x");
  e.anchor_y = f32(m, "anchor_y");
  e.guide_x = f32(m, "guide_x");
  e.guide_y = f32(m, "guide_y");
  e.opacity = f32(m, "opacity");
  e.position_x = f32(m, "position_x");
  e.position_y = f32(m, "position_y");
  e.rotation = f32(m, "rotation");
  e.scale = f32(m, "scale");
  e.changed = flag(m, "changed");
  e.snap_h = flag(m, "snap_h");
  e.snap_v = flag(m, "snap_v");
  e.valid = flag(m, "valid");
  return e;
}

QVariantMap from(const ClipInfo& c) {
  QVariantList beats;
  for (const auto b : c.beats) beats.push_back(b);
  return {{"id", qs(c.id)},
          {"link", qs(c.link)},
          {"media", qs(c.media)},
          {"kind", qs(c.kind)},
          {"name", qs(c.name)},
          {"start", c.start},
          {"start_num", c.start_num},
          {"start_den", c.start_den},
          {"duration", c.duration},
          {"duration_num", c.duration_num},
          {"duration_den", c.duration_den},
          {"beats", beats},
          {"head_room", c.head_room},
          {"tail_room", c.tail_room},
          {"content_width", c.content_width},
          {"content_height", c.content_height},
          {"crop_x", c.crop_x},
          {"crop_y", c.crop_y},
          {"crop_w", c.crop_w},
          {"crop_h", c.crop_h},
          {"position_x", c.position_x},
          {"position_y", c.position_y},
          {"anchor_x", c.anchor_x},
          {"anchor_y", c.anchor_y},
          {"scale", c.scale},
          {"rotation", c.rotation},
          {"opacity", c.opacity},
          {"volume", c.volume},
          {"kf_position", from_keyframes(c.kf_position)},
          {"kf_anchor", from_keyframes(c.kf_anchor)},
          {"kf_scale", from_keyframes(c.kf_scale)},
          {"kf_rotation", from_keyframes(c.kf_rotation)},
          {"kf_opacity", from_keyframes(c.kf_opacity)},
          {"kf_volume", from_keyframes(c.kf_volume)}};
}

QVariantMap from(const ClipSelection& s) {
  QStringList clips;
  for (const auto& id : s.clips) clips << qs(id);
  return {{"clip", qs(s.clip)}, {"track", qs(s.track)}, {"clips", clips}};
}

QVariantMap from(const ClipGhost& g) {
  return {{"color", from_color(g.color)},
          {"duration", g.duration},
          {"track_index", g.track_index},
          {"start", g.start}};
}

QVariantList from(const std::vector<ClipGhost>& ghosts) {
  QVariantList out;
  for (const auto& g : ghosts) out.push_back(from(g));
  return out;
}

QVariantMap from(const SnapResult& r) {
  return {{"frame", r.frame}, {"start", r.start}, {"snapped", r.snapped}};
}

QVariantMap from(const DragPlacement& p) {
  return {{"track_id", qs(p.track_id)}, {"insert_at", p.insert_at}, {"duration", p.duration},
          {"start", p.start},           {"snap_frame", p.snap_frame}, {"track_index", p.track_index},
          {"snapped", p.snapped},       {"ripple", p.ripple},         {"new_track", p.new_track},
          {"unchanged", p.unchanged},   {"valid", p.valid}};
}

QVariantMap from(const DropPlacement& p) {
  return {{"track_id", qs(p.track_id)}, {"insert_at", p.insert_at},     {"start", p.start},
          {"snap_frame", p.snap_frame}, {"track_index", p.track_index}, {"snapped", p.snapped},
          {"ripple", p.ripple}};
}

QVariantMap from(const TrimPlacement& p) {
  return {{"ghosts", from(p.ghosts)},   {"duration", p.duration}, {"start", p.start},
          {"snap_frame", p.snap_frame}, {"snapped", p.snapped},   {"unchanged", p.unchanged},
          {"valid", p.valid}};
}

QVariantMap from(const GroupPlacement& p) {
  QVariantList moves;
  for (const auto& m : p.moves) {
    moves.push_back(
        QVariantMap{{"clip_id", qs(m.clip_id)}, {"track_id", qs(m.track_id)}, {"start", m.start}});
  }
  return {{"ghosts", from(p.ghosts)}, {"moves", moves},         {"delta", p.delta},
          {"track_delta", p.track_delta}, {"snap_frame", p.snap_frame}, {"snapped", p.snapped},
          {"unchanged", p.unchanged}, {"valid", p.valid}};
}

QVariantMap from(const ViewerTransform& v) {
  return {{"pan_x", v.pan_x}, {"pan_y", v.pan_y}, {"zoom", v.zoom}};
}

QVariantMap from(const TransformEdit& e) {
  return {{"anchor_x", e.anchor_x},     {"anchor_y", e.anchor_y}, {"guide_x", e.guide_x},
          {"guide_y", e.guide_y},       {"opacity", e.opacity},   {"position_x", e.position_x},
          {"position_y", e.position_y}, {"rotation", e.rotation}, {"scale", e.scale},
          {"changed", e.changed},       {"snap_h", e.snap_h},     {"snap_v", e.snap_v},
          {"valid", e.valid}};
}

QVariantMap from(const SelectionOverlay& o) {
  return {{"anchor_x", o.anchor_x}, {"anchor_y", o.anchor_y}, {"handle_x", o.handle_x},
          {"handle_y", o.handle_y}, {"x0", o.x0}, {"x1", o.x1}, {"x2", o.x2}, {"x3", o.x3},
          {"y0", o.y0}, {"y1", o.y1}, {"y2", o.y2}, {"y3", o.y3}, {"valid", o.valid}};
}

QVariantMap from(const ResolvedClip& r) {
  QVariantMap out = from(r.clip);
  out.insert("found", r.found);
  out.insert("track_kind", r.track_kind);
  return out;
}

}  // namespace tarvane::shell::qml
