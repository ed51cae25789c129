import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The trimmed clip's new extent in its lane, with a white marker on the
// dragged edge (and a white outline when the end edge is dragged).
Rectangle {
    id: root

    required property var panel

    x: root.panel.trim_snap.start * TimelineState.zoom
    y: (TimelineInteraction.trim_row + 1) * 68
    width: root.panel.trim_snap.duration * TimelineState.zoom
    height: 55
    radius: 4
    color: UiColor.with_alpha(TimelineInteraction.trim_color, 0.9)
    border.width: 1
    border.color: TimelineInteraction.trim_from_start ? "#00000000" : "#FFFFFF"

    Rectangle {
        objectName: "edge_marker"
        x: TimelineInteraction.trim_from_start ? 0 : root.width - 2
        width: 2
        height: 55
        color: "#FFFFFF"
    }
}
