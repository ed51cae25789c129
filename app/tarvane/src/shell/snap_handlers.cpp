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

}  // namespace

// Connects the snapping callbacks of SnapLogic to free functions that compute where clips land.
// Each handler asks the shared TimelineRows for the index of the view it was given, converts ids
// to the functions' own types and passes the numbers on unchanged. Lists of spans go back through
// qml_list as ClipGhost records, the other answers as they are. Each handler holds its own copy of
// the shared pointer, which keeps the rows alive; snap_logic must be set before the call.
void install_snap_handlers(globals::Globals& g, const std::shared_ptr<TimelineRows>& rows) {
  auto& snap = *g.snap_logic;
  snap.on_clip_spans([rows](const rec::TimelineView& t, const QStringList& sel) {
    return qml_list<rec::ClipGhost>(clip_spans(rows->indexed(t)->index, to_ids(sel)));
  });
  snap.on_snap_position([rows](const rec::TimelineView& t, const QString& track,
                               const QString& clip, int delta, int target_track, int playhead,
                               int threshold, bool magnet) {
    // The order here is playhead, then threshold; snap_frame below takes them the other way round,
    // and as both are ints the compiler would not notice a mix-up.
    return snap_position(rows->indexed(t)->index, str(track), str(clip), delta, target_track,
                         playhead, threshold, magnet);
  });
  snap.on_snap_edit([rows](const rec::TimelineView& t, const QString& track, const QString& clip,
                           bool left_edge, int delta, int playhead, int threshold, bool linkage,
                           bool magnet) {
    // Three bools with different meanings: left_edge picks the trimmed edge and stands before the
    // numbers, linkage and magnet close the list in that order.
    return snap_edit(rows->indexed(t)->index, str(track), str(clip), left_edge, delta, playhead,
                     threshold, linkage, magnet);
  });
  snap.on_snap_group_position([rows](const rec::TimelineView& t, const QStringList& sel,
                                     const QString& track, const QString& clip, int delta,
                                     int target_track, int playhead, int threshold, bool magnet) {
    // The whole selection goes along with one track and clip, where snap_position gets the single
    // clip only.
    return snap_group_position(rows->indexed(t)->index, to_ids(sel), str(track), str(clip), delta,
                               target_track, playhead, threshold, magnet);
  });
  snap.on_moves_with_its_partners([rows](const rec::TimelineView& t, const QStringList& sel,
                                         const QString& track, const QString& clip) {
    return moves_with_its_partners(rows->indexed(t)->index, to_ids(sel), str(track), str(clip));
  });
  snap.on_partner_landings([rows](const rec::TimelineView& t, const QString& clip, int start) {
    // The clip is named by its id alone, with no track, and start is a position, not a delta as in
    // the drags above.
    return qml_list<rec::ClipGhost>(partner_landings(rows->indexed(t)->index, str(clip), start));
  });
  snap.on_snap_drop_position([rows](const rec::TimelineView& t, int kind, int length, int start,
                                    int target_track, int playhead, int threshold, bool magnet) {
    // No clip or track id here: what is dropped is described by its kind, length and start, with
    // kind an int.
    return snap_drop_position(rows->indexed(t)->index, kind, length, start, target_track, playhead,
                              threshold, magnet);
  });
  snap.on_snap_frame([rows](const rec::TimelineView& t, const QString& track, const QString& clip,
                            int start, int length, int threshold, int playhead) {
    // Threshold comes before playhead in this call, unlike in the others of this function.
    return snap_frame(rows->indexed(t)->index, str(track), str(clip), start, length, threshold,
                      playhead);
  });
}

}  // namespace tarvane::shell
