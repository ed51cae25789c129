import QtQuick
import Tarvane

// The linked clips an edge trim takes along, at their previewed extents.
Item {
    id: root

    required property var panel

    width: root.panel.lanes_content_width
    height: root.panel.lanes_content_height

    Repeater {
        model: root.panel.trim_snap.ghosts

        TimelineGhostBox {
            required property var modelData
            start: modelData.start
            duration: modelData.duration
            lane: modelData.track_index
            fill: modelData.color
            fill_alpha: 0.9
        }
    }
}
