// The TimelineLogic handlers: selection by press, modifier click and marquee.

#include "shell/selection_handlers.hpp"

#include "logic/timeline_logic.hpp"
#include "shell/callback_conversions.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using callback::str;
using callback::to_ids;
using rec::expanded;

}  // namespace

void install_selection_handlers(globals::Globals& g) {
  auto& tl = *g.timeline_logic;
  tl.on_contains_id([](const QStringList& ids, const QString& id) { return ids.contains(id); });
  tl.on_selection_has_link([](const rec::TimelineView& t, const QStringList& sel) {
    // An empty selection holds no link; the toolbar asks on every projection.
    if (sel.isEmpty()) return false;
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
}

}  // namespace tarvane::shell
