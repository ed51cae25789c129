// The TimeFormat and RulerLogic handlers: timecode text, end frame, ruler ticks.

#include "shell/timecode_ruler_handlers.hpp"

#include "logic/ruler_logic.hpp"
#include "logic/time_format.hpp"
#include "logic/timeline_logic.hpp"
#include "shell/callback_conversions.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using callback::qml_list;

}  // namespace

// Connects timecode, end-frame and ruler requests from QML to plain functions. The timecode and
// ruler handlers work from their arguments alone, while the end frame goes through the shared
// TimelineRows, which remembers its last answer for the editor's timeline.
void install_timecode_ruler_handlers(globals::Globals& g,
                                     const std::shared_ptr<TimelineRows>& rows) {
  g.time_format->on_format_timecode([](int frame, int num, int den, bool drop_frame) {
    return QString::fromStdString(format_timecode(frame, num, den, drop_frame));
  });
  // The pointer is captured by value, so the handler holds its own share of the row cache.
  g.time_format->on_timeline_end_frame(
      [rows](const rec::TimelineView& t) { return rows->end_frame(t); });
  g.ruler_logic->on_ruler_ticks([](float origin, float width, float ppf, int num, int den) {
    return qml_list<rec::RulerTick>(ruler_ticks(origin, width, ppf, num, den));
  });
}

}  // namespace tarvane::shell
