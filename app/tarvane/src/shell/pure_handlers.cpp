// The handlers of the pure callbacks: each converts the user interface's
// records (gadgets), calls the shell helper and converts the result back.
// They read only their arguments and return at once.

#include "globals/record_list_model.hpp"
#include "logic/keyframe_logic.hpp"
#include "logic/ruler_logic.hpp"
#include "logic/snap_logic.hpp"
#include "logic/time_format.hpp"
#include "logic/timeline_logic.hpp"
#include "logic/viewer_math.hpp"
#include "shell/app.hpp"
#include "shell/qml_records.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using qml::from;
using qml::to_clip;
using qml::to_ids;
using qml::to_timeline;

std::string str(const QString& s) { return s.toStdString(); }

ViewGeometry view(float w, float h, float zoom, float pan_x, float pan_y) {
  return {w, h, zoom, pan_x, pan_y};
}

// The clip as the projection wrote it, every field included.
rec::ResolvedClip find_clip_record(const rec::TimelineView& timeline, const QString& track_id,
                                   const QString& clip_id) {
  const auto* tracks = qobject_cast<const globals::RecordListModel*>(timeline.tracks);
  if (tracks == nullptr) return {};
  for (const QVariant& row : tracks->rows()) {
    const auto track = row.value<rec::TrackRow>();
    if (track.id != track_id) continue;
    const auto* clips = qobject_cast<const globals::RecordListModel*>(track.clips);
    if (clips == nullptr) return {};
    for (const QVariant& item : clips->rows()) {
      auto clip = item.value<rec::ClipInfo>();
      if (clip.id != clip_id) continue;
      rec::ResolvedClip found;
      found.found = true;
      found.track_kind = track.kind;
      found.clip = std::move(clip);
      return found;
    }
    return {};
  }
  return {};
}

}  // namespace

void install_pure_handlers(globals::Globals& g) {
  auto& snap = *g.snap_logic;
  snap.on_clip_spans([](const rec::TimelineView& t, const QStringList& sel) {
    return from(clip_spans(to_timeline(t), to_ids(sel)));
  });
  snap.on_snap_position([](const rec::TimelineView& t, const QString& track, const QString& clip,
                           int delta, int target_track, int playhead, int threshold, bool magnet) {
    return from(snap_position(to_timeline(t), str(track), str(clip), delta, target_track, playhead,
                              threshold, magnet));
  });
  snap.on_snap_edit([](const rec::TimelineView& t, const QString& track, const QString& clip,
                       bool left_edge, int delta, int playhead, int threshold, bool linkage,
                       bool magnet) {
    return from(snap_edit(to_timeline(t), str(track), str(clip), left_edge, delta, playhead,
                          threshold, linkage, magnet));
  });
  snap.on_snap_group_position([](const rec::TimelineView& t, const QStringList& sel,
                                 const QString& track, const QString& clip, int delta,
                                 int target_track, int playhead, int threshold) {
    return from(snap_group_position(to_timeline(t), to_ids(sel), str(track), str(clip), delta,
                                    target_track, playhead, threshold));
  });
  snap.on_snap_drop_position([](const rec::TimelineView& t, int kind, int length, int start,
                                int target_track, int playhead, int threshold, bool magnet) {
    return from(snap_drop_position(to_timeline(t), kind, length, start, target_track, playhead,
                                   threshold, magnet));
  });
  snap.on_snap_frame([](const rec::TimelineView& t, const QString& track, const QString& clip,
                        int start, int length, int threshold, int playhead) {
    return from(
        snap_frame(to_timeline(t), str(track), str(clip), start, length, threshold, playhead));
  });

  auto& tl = *g.timeline_logic;
  tl.on_contains_id([](const QStringList& ids, const QString& id) { return ids.contains(id); });
  tl.on_selection_has_link([](const rec::TimelineView& t, const QStringList& sel) {
    return selection_has_link(to_timeline(t), to_ids(sel));
  });
  tl.on_prune_selection(
      [](const rec::TimelineView& t, const QStringList& sel, const QString& primary) {
        return from(prune_selection(to_timeline(t), to_ids(sel), str(primary)));
      });
  tl.on_marquee_selection([](const rec::TimelineView& t, int from_frame, int to_frame, float top,
                             float bottom, bool linkage) {
    return from(marquee_selection(to_timeline(t), from_frame, to_frame, top, bottom, linkage));
  });
  tl.on_press_selection(
      [](const rec::TimelineView& t, const QString& track, const QString& clip, bool linkage) {
        return from(press_selection(to_timeline(t), str(track), str(clip), linkage));
      });
  tl.on_modifier_selection([](const rec::TimelineView& t, const QStringList& sel,
                              const QString& track, const QString& clip, bool linkage) {
    return from(modifier_selection(to_timeline(t), to_ids(sel), str(track), str(clip), linkage));
  });

  g.time_format->on_format_timecode([](int frame, int num, int den, bool drop_frame) {
    return QString::fromStdString(format_timecode(frame, num, den, drop_frame));
  });
  g.time_format->on_timeline_end_frame(
      [](const rec::TimelineView& t) { return timeline_end_frame(to_timeline(t)); });
  g.ruler_logic->on_ruler_ticks([](float origin, float width, float ppf, int num, int den) {
    QVariantList ticks;
    for (const auto& t : ruler_ticks(origin, width, ppf, num, den))
      ticks.push_back(QVariant::fromValue(from(t)));
    return ticks;
  });

  auto& vm = *g.viewer_math;
  vm.on_clamp_pan([](float cw, float ch, float vw, float vh, float zoom, float px, float py) {
    return from(clamp_pan(cw, ch, vw, vh, zoom, px, py));
  });
  vm.on_pan_by([](float cw, float ch, float vw, float vh, float zoom, float px, float py, float dx,
                  float dy) { return from(pan_by(cw, ch, vw, vh, zoom, px, py, dx, dy)); });
  vm.on_zoom_at([](float cw, float ch, float vw, float vh, float old_zoom, float px, float py,
                   float ax, float ay, float new_zoom) {
    return from(zoom_at(cw, ch, vw, vh, old_zoom, px, py, ax, ay, new_zoom));
  });
  vm.on_pick_clip([](const rec::TimelineView& t, int frame, float x, float y, float vw, float vh,
                     float zoom, float px, float py) {
    return from(pick_clip(to_timeline(t), frame, x, y, view(vw, vh, zoom, px, py)));
  });
  vm.on_point_in_clip([](const rec::TimelineView& t, const QString& clip, int frame, float x,
                         float y, float vw, float vh, float zoom, float px, float py) {
    return point_in_clip(to_timeline(t), str(clip), frame, x, y, view(vw, vh, zoom, px, py));
  });
  vm.on_selection_overlay([](const rec::TimelineView& t, const QString& clip, int frame, float vw,
                             float vh, float zoom, float px, float py, bool live,
                             const rec::TransformEdit& live_edit) {
    return from(selection_overlay(to_timeline(t), str(clip), frame, view(vw, vh, zoom, px, py),
                                  live, qml::to_transform_edit(live_edit)));
  });
  vm.on_nudge_layer(
      [](const rec::TimelineView& t, const QString& clip, int frame, float dx, float dy) {
        return from(nudge_layer(to_timeline(t), str(clip), frame, dx, dy));
      });
  vm.on_place_move([](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                      float sy, float x, float y, float vw, float vh, float zoom, float px,
                      float py, float snap_px) {
    return from(place_move(to_timeline(t), str(clip), frame, sx, sy, x, y,
                           view(vw, vh, zoom, px, py), snap_px));
  });
  vm.on_place_scale([](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                       float sy, float x, float y, float vw, float vh, float zoom, float px,
                       float py) {
    return from(
        place_scale(to_timeline(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py)));
  });
  vm.on_place_rotate([](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                        float sy, float x, float y, float vw, float vh, float zoom, float px,
                        float py, float snap_deg) {
    return from(place_rotate(to_timeline(t), str(clip), frame, sx, sy, x, y,
                             view(vw, vh, zoom, px, py), snap_deg));
  });
  vm.on_place_anchor([](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                        float sy, float x, float y, float vw, float vh, float zoom, float px,
                        float py) {
    return from(
        place_anchor(to_timeline(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py)));
  });

  auto& inspector = *g.inspector_state;
  inspector.on_sample_transform([](const rec::ClipInfo& clip, int frame) {
    return from(sample_transform(to_clip(clip), frame));
  });
  inspector.on_sample_audio([](const rec::ClipInfo& clip, int frame) {
    return from(sample_audio(to_clip(clip), frame));
  });
  inspector.on_compensate_anchor([](const rec::TimelineView& t, const rec::ClipInfo& clip,
                                    int frame, float ax, float ay, float scale, float rotation) {
    const auto [x, y] =
        compensate_anchor(to_timeline(t), to_clip(clip), frame, ax, ay, scale, rotation);
    return QPointF(x, y);
  });
  inspector.on_find_clip([](const rec::TimelineView& t, const QString& track, const QString& clip) {
    return find_clip_record(t, track, clip);
  });
  inspector.on_audio_track_is_voice([](const rec::TimelineView& t, const QString& track) {
    return audio_track_is_voice(to_timeline(t), str(track));
  });
  inspector.on_filter_fonts([](const QString& query, const QStringList& fonts) {
    QStringList out;
    for (const auto& f : filter_fonts(str(query), to_ids(fonts))) out << QString::fromStdString(f);
    return out;
  });
  g.keyframe_state->on_transform_keyframe_frames([](const rec::ClipInfo& clip) {
    QVariantList frames;
    for (const auto f : transform_keyframe_frames(to_clip(clip))) frames.push_back(f);
    return frames;
  });
}

}  // namespace tarvane::shell
