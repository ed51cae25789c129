import QtQuick
import Tarvane
import Tarvane.Globals

// The linked sound of a picture dragged along the magnetic main lane with
// it: its box follows the pointer with the picture's, and an insertion bar
// on its own track marks where it goes in, as far from the picture's bar as
// the sound starts from the picture.
Item {
    id: root

    required property var panel

    width: root.panel.lanes_content_width
    height: root.panel.lanes_content_height

    Repeater {
        // The selection is the pair, and only the picture is on the lane.
        model: SnapLogic.clip_spans(root.panel.timeline, TimelineState.selected_clips)
            .filter(span => span.track_index !== TimelineInteraction.drag_row)

        // qmllint disable unqualified
        Item {
            id: sound

            required property var modelData

            TimelineGhostBox {
                objectName: "sound_ghost"
                start: sound.modelData.start
                duration: sound.modelData.duration
                lane: sound.modelData.track_index
                x: sound.modelData.start * TimelineState.zoom + TimelineInteraction.drag_dx
                fill: sound.modelData.color
                fill_alpha: 0.85
            }

            TimelineInsertBar {
                objectName: "sound_insert_bar"
                frame: root.panel.move_snap.insert_at + sound.modelData.start - TimelineInteraction.drag_start
                lane: sound.modelData.track_index
            }
        }
        // qmllint enable unqualified
    }
}
