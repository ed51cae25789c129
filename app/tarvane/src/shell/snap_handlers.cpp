// The SnapLogic handlers: where a dragged, trimmed or dropped clip snaps.

#include "shell/snap_handlers.hpp"

#include "logic/snap_logic.hpp"
#include "shell/callback_conversions.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using callback::qml_list;
using callback::str;
using callback::to_ids;
using rec::expanded;

}  // namespace

void install_snap_handlers(globals::Globals& g) {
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
}

}  // namespace tarvane::shell
