import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The selected clips of a group move following the pointer, outlined red
// while the move could not be committed.
Item {
    id: root

    required property var panel

    width: root.panel.lanes_content_width
    height: root.panel.lanes_content_height

    Repeater {
        model: SnapLogic.clip_spans(root.panel.timeline, TimelineState.selected_clips)

        // qmllint disable unqualified
        TimelineGhostBox {
            required property var modelData
            start: modelData.start
            duration: modelData.duration
            lane: modelData.track_index
            x: modelData.start * TimelineState.zoom + TimelineInteraction.drag_dx
            y: (modelData.track_index + 1) * 68 + TimelineInteraction.drag_dy
            fill: modelData.color
            fill_alpha: 0.85
            border.color: root.panel.group_move_plan.valid ? "#FFFFFF" : "#FF5555"
        }
        // qmllint enable unqualified
    }
}
