import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The linked sound of a picture dragged along the magnetic main lane with
// it: its box follows the pointer with the picture's, and an insertion bar
// marks where it goes in, as far from the picture's bar as the sound starts
// from the picture. Both are on the track the sound lands on: its own, or,
// where that is taken there, the one the move puts it on.
Item {
    id: root

    required property var panel

    width: root.panel.lanes_content_width
    height: root.panel.lanes_content_height

    Repeater {
        model: SnapLogic.partner_landings(root.panel.timeline, TimelineInteraction.drag_clip,
                                          root.panel.move_snap.start)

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
