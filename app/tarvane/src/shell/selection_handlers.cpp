// The TimelineLogic handlers: selection by press, modifier click and marquee.

#include "shell/selection_handlers.hpp"

#include "logic/cut_tools.hpp"
#include "logic/timeline_logic.hpp"
#include "shell/callback_conversions.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using callback::str;
using callback::to_ids;

}  // namespace

// Connects the selection and cut-tool callbacks to free functions that work out the answers. A
// handler that needs the timeline hands its TimelineView to the shared TimelineRows for the rows
// or their index, turns Qt strings and id lists into the functions' own types, and returns the
// result. The handlers capture nothing but the shared pointer, each its own copy, so the rows
// outlive the caller's reference. Both timeline_logic and timeline_tools must be set before this
// runs, as they are dereferenced at once.
void install_selection_handlers(globals::Globals& g, const std::shared_ptr<TimelineRows>& rows) {
  auto& tl = *g.timeline_logic;
  // Answered from the ids alone, by exact, case-sensitive comparison, so it needs no rows.
  tl.on_contains_id([](const QStringList& ids, const QString& id) { return ids.contains(id); });
  tl.on_selection_has_link([rows](const rec::TimelineView& t, const QStringList& sel) {
    // An empty selection holds no link; the toolbar asks on every projection.
    if (sel.isEmpty()) return false;
    return selection_has_link(*rows->rows(t), to_ids(sel));
  });
  tl.on_sound_selected_with_picture(
      [rows](const rec::TimelineView& t, const QStringList& sel, const QString& clip) {
        return sound_selected_with_picture(rows->indexed(t)->index, to_ids(sel), str(clip));
      });
  tl.on_prune_selection(
      [rows](const rec::TimelineView& t, const QStringList& sel, const QString& primary) {
        return prune_selection(*rows->rows(t), to_ids(sel), str(primary));
      });
  // This handler and the next go on timeline_tools, not on tl, but read the same shared rows.
  g.timeline_tools->on_touching_clip(
      [rows](const rec::TimelineView& t, const QString& track, const QString& clip, bool after) {
        return QString::fromStdString(touching_clip(rows->indexed(t)->index, str(track), str(clip), after));
      });
  g.timeline_tools->on_snap_cut_edit([rows](const rec::TimelineView& t, const QString& kind, const QString& track,
                                            const QString& clip, const QString& other, int at, int length,
                                            int delta, int threshold, int playhead, bool linkage) {
    // Five ints in a row: a swapped pair would still compile, so a change to the order has to be
    // made here and in snap_cut_edit together.
    return snap_cut_edit(rows->indexed(t)->index, str(kind), str(track), str(clip), str(other), at, length, delta,
                         threshold, playhead, linkage);
  });
  tl.on_marquee_selection([rows](const rec::TimelineView& t, int from_frame, int to_frame,
                                 float top, float bottom, bool linkage) {
    // The bounds go on as they came, unsorted: frames as whole numbers across, floats from top to
    // bottom.
    return marquee_selection(rows->indexed(t)->index, from_frame, to_frame, top, bottom, linkage);
  });
  tl.on_press_selection(
      [rows](const rec::TimelineView& t, const QString& track, const QString& clip, bool linkage) {
        // The current selection is not passed, so what a press selects can't depend on it here;
        // the modifier click below does pass it.
        return press_selection(rows->indexed(t)->index, str(track), str(clip), linkage);
      });
  tl.on_modifier_selection([rows](const rec::TimelineView& t, const QStringList& sel,
                                  const QString& track, const QString& clip, bool linkage) {
    return modifier_selection(rows->indexed(t)->index, to_ids(sel), str(track), str(clip), linkage);
  });
}

}  // namespace tarvane::shell
