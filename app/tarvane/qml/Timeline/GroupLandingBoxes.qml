import QtQuick
import Tarvane

// Where every clip of a group move lands after snapping.
Item {
    id: root

    required property var panel

    width: root.panel.lanes_content_width
    height: root.panel.lanes_content_height

    Repeater {
        model: root.panel.group_move_plan.ghosts

        TimelineGhostBox {
            required property var modelData
            start: modelData.start
            duration: modelData.duration
            lane: modelData.track_index
            fill: modelData.color
            fill_alpha: 0.3
        }
    }
}
