import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// One keyframe mark. A right press removes the keyframes at its frame; a left
// drag moves them, frame by frame and inside the clip, to where the target
// mark shows, and the release sends the move when the frame changed. The
// drag starts once the pointer has passed the drag threshold, so a click
// moves nothing however many frames a pixel holds. While
// pressed, the diamond hides but the hit area keeps the pointer. The mark
// lies over the clip's trim edges and takes a press on it there too, so a
// key on the clip's first or last picture is taken where it is drawn; the
// edge above and below the mark still trims.
Item {
    id: root

    required property var host
    property int frame: 0
    readonly property bool active: root.host.pressed_keyframe === root.frame
    readonly property real mark_x: (root.frame - root.host.start_frame) * root.host.px_per_frame - 7

    x: root.mark_x
    y: (root.host.clip_height - 14) / 2
    width: 14
    height: 14

    ClipKeyframeDiamond {
        objectName: "diamond"
        x: 2.5
        y: 2.5
        visible: !root.active
        stroke: hit_area.containsMouse ? "#FFFFFF" : "#A0000000"
    }

    MouseArea {
        id: hit_area
        objectName: "hit_area"

        property real press_x: 0
        // Whether the pointer has gone past the drag threshold since the press.
        property bool travelled: false

        width: 14
        height: 14
        enabled: !root.host.locked
        hoverEnabled: true
        preventStealing: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => {
            AppState.bump_interaction()
            if (mouse.button === Qt.RightButton) {
                KeyframeState.remove_keyframes(root.host.clip_id, root.frame)
                return
            }
            EditorCommands.note_press_selection()
            EditorCommands.hold_view_gesture(true)
            press_x = mouse.x
            travelled = false
            root.host.pressed_keyframe = root.frame
            root.host.keyframe_drag_dx = 0
        }
        onPositionChanged: mouse => {
            if (!root.active || (!travelled && !PointerTravel.past_drag_distance(mouse.x - press_x, 0)))
                return
            travelled = true
            root.host.keyframe_drag_dx = mouse.x - press_x
        }
        onReleased: mouse => {
            if (mouse.button !== Qt.LeftButton || !root.active)
                return
            EditorCommands.hold_view_gesture(false)
            const target = root.host.keyframe_target_frame
            if (target !== root.frame)
                KeyframeState.retime_keyframes(root.host.clip_id, root.frame, target)
            root.host.pressed_keyframe = -1
            root.host.keyframe_drag_dx = 0
        }
    }
}
