import QtQuick
import Tarvane
import Tarvane.Editor

// Where the moved clip lands: a faint box of its track colour in the target
// lane, at the snapped start.
TimelineGhostBox {
    required property var panel

    start: panel.move_snap.start
    duration: panel.move_snap.duration
    lane: panel.move_snap.track_index
    fill: TimelineInteraction.drag_color
    fill_alpha: 0.3
}
