#pragma once
// The pointer interaction in progress on the timeline and its view: the clip
// pressed for a move and its travel, the clip whose edge is dragged, the
// marquee, the pointer of a clip drag and the lanes' scroll offsets and
// visible width. Only the user interface reads and writes it: the clip
// views arm a gesture, the timeline panel derives its target, commits it
// and clears it again. Coordinates are logical pixels of the lanes; a frame
// f lies at x = f × TimelineState.zoom + scroll_x.
#include <QColor>
#include <QObject>
#include <QString>

#include "globals/global_base.hpp"

namespace tarvane::globals {

class TimelineInteraction final : public QObject {
  Q_OBJECT
  // A clip move: its travel since the press, whether it carries the whole
  // selection, the release that waits for the panel's commit, and the
  // pressed clip as it was at the press.
  TV_PROPERTY(float, drag_dx, 0.0f)
  TV_PROPERTY(float, drag_dy, 0.0f)
  TV_PROPERTY(bool, drag_group, false)
  // Set by every left release of an armed move, moved or not.
  TV_PROPERTY(bool, drop_pending, false)
  TV_PROPERTY(QString, drag_clip, {})
  TV_PROPERTY(QColor, drag_color, Qt::transparent)
  TV_PROPERTY(int, drag_duration, 0)
  TV_PROPERTY(QString, drag_label, {})
  TV_PROPERTY(int, drag_row, 0)
  // Where the pointer took the pressed clip: pixels below its row's top.
  TV_PROPERTY(float, drag_grab_y, 0.0f)
  TV_PROPERTY(QString, drag_track, {})
  TV_PROPERTY(int, drag_start, 0)
  // The marquee, in content coordinates (pointer minus the scroll offsets).
  TV_PROPERTY(bool, marquee_active, false)
  TV_PROPERTY(float, marquee_start_x, 0.0f)
  TV_PROPERTY(float, marquee_start_y, 0.0f)
  TV_PROPERTY(float, marquee_end_x, 0.0f)
  TV_PROPERTY(float, marquee_end_y, 0.0f)
  // The lanes' offsets, never above 0.
  TV_PROPERTY(float, scroll_x, 0.0f)
  TV_PROPERTY(float, scroll_y, 0.0f)
  // An edge trim: true from the press on an edge handle until its release;
  // the panel commits when it falls while trim_clip is still set.
  TV_PROPERTY(float, trim_delta, 0.0f)
  TV_PROPERTY(bool, trimming, false)
  TV_PROPERTY(QString, trim_clip, {})
  TV_PROPERTY(QColor, trim_color, Qt::transparent)
  TV_PROPERTY(int, trim_duration, 0)
  TV_PROPERTY(bool, trim_from_start, false)
  // The trim leaves the clip's linked clips alone (Alt held on the press).
  TV_PROPERTY(bool, trim_alone, false)
  TV_PROPERTY(int, trim_row, 0)
  TV_PROPERTY(QString, trim_track, {})
  TV_PROPERTY(float, viewport_width, 0.0f)
  // True while a zoom sets the scale and then the scroll that keeps its
  // anchor: views that follow both wait for the pair.
  TV_PROPERTY(bool, rezooming, false)
  // The pointer of a clip move or edge drag, in window coordinates.
  TV_PROPERTY(float, pointer_x, 0.0f)
  TV_PROPERTY(float, pointer_y, 0.0f)

 public:
  using QObject::QObject;
};


}  // namespace tarvane::globals
