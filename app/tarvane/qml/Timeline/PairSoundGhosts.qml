import QtQuick
import Tarvane
import Tarvane.Globals

// The linked sound of a picture dragged along the magnetic main lane with
// it: a box where the sound lands, moved by as much as the picture, beside
// the picture's own insertion mark.
Item {
    id: root

    required property var panel

    readonly property int shift: root.panel.move_snap.start - TimelineInteraction.drag_start

    width: root.panel.lanes_content_width
    height: root.panel.lanes_content_height

    Repeater {
        // The selection is the pair, and only the picture is on the lane.
        model: SnapLogic.clip_spans(root.panel.timeline, TimelineState.selected_clips)
            .filter(span => span.track_index !== TimelineInteraction.drag_row)

        // qmllint disable unqualified
        TimelineGhostBox {
            required property var modelData
            objectName: "sound_ghost"
            start: modelData.start + root.shift
            duration: modelData.duration
            lane: modelData.track_index
            fill: modelData.color
            fill_alpha: 0.85
        }
        // qmllint enable unqualified
    }
}
