import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// One keyframe mark. A right press removes the keyframes at its frame; a left
// drag moves them, frame by frame and inside the clip, to where the target
// mark shows, and the release sends the move when the frame changed. The
// drag starts once the pointer has passed the drag threshold, so a click
// moves nothing however many frames a pixel holds. While
// pressed, the diamond hides but the hit area keeps the pointer. The hit
// area gives way to the clip's trim edges, so that a key on the clip's
// first or last picture leaves the edge under it to the trim; it keeps 7 px
// beside the edge to take the key by.
Item {
    id: root

    required property var host
    property int frame: 0
    readonly property bool active: root.host.pressed_keyframe === root.frame
    readonly property real mark_x: (root.frame - root.host.start_frame) * root.host.px_per_frame - 7

    // The hit area's ends in the clip: the mark's 14 px less what lies over
    // a trim edge, widened away from the edge to 7 px where less is left.
    readonly property var hit_span: {
        const edge_left = root.host.edge_width
        const edge_right = root.host.right_edge_x
        let left = Math.max(root.mark_x, edge_left)
        let right = Math.min(root.mark_x + 14, edge_right)
        if (right - left < 7) {
            if (left > root.mark_x)
                right = Math.min(left + 7, edge_right)
            else
                left = Math.max(right - 7, edge_left)
        }
        return [left, Math.max(right, left)]
    }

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

        x: root.hit_span[0] - root.mark_x
        width: root.hit_span[1] - root.hit_span[0]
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
            const target = root.host.keyframe_target_frame
            if (target !== root.frame)
                KeyframeState.retime_keyframes(root.host.clip_id, root.frame, target)
            root.host.pressed_keyframe = -1
            root.host.keyframe_drag_dx = 0
        }
    }
}
