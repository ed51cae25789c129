import QtQuick
import Tarvane
import Tarvane.Editor

// The moved clip as a half-height box centred on the new-track line.
TimelineGhostBox {
    required property var panel

    start: panel.move_snap.start
    duration: panel.move_snap.duration
    lane: panel.move_snap.track_index
    y: (lane + 1) * 68 - 4 - 13.75
    height: 27.5
    fill: TimelineInteraction.drag_color
    fill_alpha: 0.3
    border.color: "#D4A017"
}
