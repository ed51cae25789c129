// The handlers of the pure callbacks: each hands the user interface's
// records (which are the helpers' own records) to the shell helper and its
// result back. They read only their arguments and return at once.

#include "globals/records/record_gadget.hpp"
#include "logic/keyframe_logic.hpp"
#include "logic/ruler_logic.hpp"
#include "logic/snap_logic.hpp"
#include "logic/time_format.hpp"
#include "logic/timeline_logic.hpp"
#include "logic/viewer_math.hpp"
#include "shell/app.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using rec::expanded;

std::string str(const QString& s) { return s.toStdString(); }

std::vector<std::string> to_ids(const QStringList& ids) {
  std::vector<std::string> out;
  rec::field::Scalar::from_qml(ids, out);
  return out;
}

template <typename G>
QVariantList qml_list(const std::vector<typename G::Plain>& rows) {
  return rec::field::ListOf<G>::to_qml(rows);
}

ViewGeometry view(float w, float h, float zoom, float pan_x, float pan_y) {
  return {w, h, zoom, pan_x, pan_y};
}

}  // namespace

void install_pure_handlers(globals::Globals& g) {
  auto& snap = *g.snap_logic;
  snap.on_clip_spans([](const rec::TimelineView& t, const QStringList& sel) {
    return qml_list<rec::ClipGhost>(clip_spans(expanded(t), to_ids(sel)));
  });
  snap.on_snap_position([](const rec::TimelineView& t, const QString& track, const QString& clip,
                           int delta, int target_track, int playhead, int threshold, bool magnet) {
    return snap_position(expanded(t), str(track), str(clip), delta, target_track, playhead,
                         threshold, magnet);
  });
  snap.on_snap_edit([](const rec::TimelineView& t, const QString& track, const QString& clip,
                       bool left_edge, int delta, int playhead, int threshold, bool linkage,
                       bool magnet) {
    return snap_edit(expanded(t), str(track), str(clip), left_edge, delta, playhead, threshold,
                     linkage, magnet);
  });
  snap.on_snap_group_position([](const rec::TimelineView& t, const QStringList& sel,
                                 const QString& track, const QString& clip, int delta,
                                 int target_track, int playhead, int threshold) {
    return snap_group_position(expanded(t), to_ids(sel), str(track), str(clip), delta, target_track,
                               playhead, threshold);
  });
  snap.on_snap_drop_position([](const rec::TimelineView& t, int kind, int length, int start,
                                int target_track, int playhead, int threshold, bool magnet) {
    return snap_drop_position(expanded(t), kind, length, start, target_track, playhead, threshold,
                              magnet);
  });
  snap.on_snap_frame([](const rec::TimelineView& t, const QString& track, const QString& clip,
                        int start, int length, int threshold, int playhead) {
    return snap_frame(expanded(t), str(track), str(clip), start, length, threshold, playhead);
  });

  auto& tl = *g.timeline_logic;
  tl.on_contains_id([](const QStringList& ids, const QString& id) { return ids.contains(id); });
  tl.on_selection_has_link([](const rec::TimelineView& t, const QStringList& sel) {
    return selection_has_link(expanded(t), to_ids(sel));
  });
  tl.on_prune_selection(
      [](const rec::TimelineView& t, const QStringList& sel, const QString& primary) {
        return prune_selection(expanded(t), to_ids(sel), str(primary));
      });
  tl.on_marquee_selection([](const rec::TimelineView& t, int from_frame, int to_frame, float top,
                             float bottom, bool linkage) {
    return marquee_selection(expanded(t), from_frame, to_frame, top, bottom, linkage);
  });
  tl.on_press_selection(
      [](const rec::TimelineView& t, const QString& track, const QString& clip, bool linkage) {
        return press_selection(expanded(t), str(track), str(clip), linkage);
      });
  tl.on_modifier_selection([](const rec::TimelineView& t, const QStringList& sel,
                              const QString& track, const QString& clip, bool linkage) {
    return modifier_selection(expanded(t), to_ids(sel), str(track), str(clip), linkage);
  });

  g.time_format->on_format_timecode([](int frame, int num, int den, bool drop_frame) {
    return QString::fromStdString(format_timecode(frame, num, den, drop_frame));
  });
  g.time_format->on_timeline_end_frame(
      [](const rec::TimelineView& t) { return timeline_end_frame(expanded(t)); });
  g.ruler_logic->on_ruler_ticks([](float origin, float width, float ppf, int num, int den) {
    return qml_list<rec::RulerTick>(ruler_ticks(origin, width, ppf, num, den));
  });

  auto& vm = *g.viewer_math;
  vm.on_clamp_pan([](float cw, float ch, float vw, float vh, float zoom, float px, float py) {
    return clamp_pan(cw, ch, vw, vh, zoom, px, py);
  });
  vm.on_pan_by([](float cw, float ch, float vw, float vh, float zoom, float px, float py, float dx,
                  float dy) { return pan_by(cw, ch, vw, vh, zoom, px, py, dx, dy); });
  vm.on_zoom_at([](float cw, float ch, float vw, float vh, float old_zoom, float px, float py,
                   float ax, float ay, float new_zoom) {
    return zoom_at(cw, ch, vw, vh, old_zoom, px, py, ax, ay, new_zoom);
  });
  vm.on_pick_clip([](const rec::TimelineView& t, int frame, float x, float y, float vw, float vh,
                     float zoom, float px, float py) {
    return pick_clip(expanded(t), frame, x, y, view(vw, vh, zoom, px, py));
  });
  vm.on_point_in_clip([](const rec::TimelineView& t, const QString& clip, int frame, float x,
                         float y, float vw, float vh, float zoom, float px, float py) {
    return point_in_clip(expanded(t), str(clip), frame, x, y, view(vw, vh, zoom, px, py));
  });
  vm.on_selection_overlay([](const rec::TimelineView& t, const QString& clip, int frame, float vw,
                             float vh, float zoom, float px, float py, bool live,
                             const rec::TransformEdit& live_edit) {
    return selection_overlay(expanded(t), str(clip), frame, view(vw, vh, zoom, px, py), live,
                             live_edit);
  });
  vm.on_nudge_layer([](const rec::TimelineView& t, const QString& clip, int frame, float dx,
                       float dy) { return nudge_layer(expanded(t), str(clip), frame, dx, dy); });
  vm.on_place_move([](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                      float sy, float x, float y, float vw, float vh, float zoom, float px,
                      float py, float snap_px) {
    return place_move(expanded(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py),
                      snap_px);
  });
  vm.on_place_scale([](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                       float sy, float x, float y, float vw, float vh, float zoom, float px,
                       float py) {
    return place_scale(expanded(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py));
  });
  vm.on_place_rotate([](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                        float sy, float x, float y, float vw, float vh, float zoom, float px,
                        float py, float snap_deg) {
    return place_rotate(expanded(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py),
                        snap_deg);
  });
  vm.on_place_anchor([](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                        float sy, float x, float y, float vw, float vh, float zoom, float px,
                        float py) {
    return place_anchor(expanded(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py));
  });

  auto& inspector = *g.inspector_state;
  inspector.on_sample_transform(
      [](const rec::ClipInfo& clip, int frame) { return sample_transform(clip, frame); });
  inspector.on_sample_audio(
      [](const rec::ClipInfo& clip, int frame) { return sample_audio(clip, frame); });
  inspector.on_compensate_anchor([](const rec::TimelineView& t, const rec::ClipInfo& clip,
                                    int frame, float ax, float ay, float scale, float rotation) {
    const auto [x, y] = compensate_anchor(expanded(t), clip, frame, ax, ay, scale, rotation);
    return QPointF(x, y);
  });
  inspector.on_find_clip([](const rec::TimelineView& t, const QString& track, const QString& clip) {
    return find_clip(expanded(t), str(track), str(clip));
  });
  inspector.on_audio_track_is_voice([](const rec::TimelineView& t, const QString& track) {
    return audio_track_is_voice(expanded(t), str(track));
  });
  inspector.on_filter_fonts([](const QString& query, const QStringList& fonts) {
    return rec::field::Scalar::to_qml(filter_fonts(str(query), to_ids(fonts)));
  });
  g.keyframe_state->on_transform_keyframe_frames([](const rec::ClipInfo& clip) {
    QVariantList frames;
    for (const auto f : transform_keyframe_frames(clip)) frames.push_back(f);
    return frames;
  });
}

}  // namespace tarvane::shell
