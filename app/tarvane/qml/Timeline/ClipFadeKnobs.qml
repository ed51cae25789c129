import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The fade handles of a selected audio clip: two knobs on its top edge at
// the ends of the fade ramps. Dragging one changes that fade live (the clip
// keeps the drag, so the overlays follow), up to where the other fade
// begins; the release commits both fade lengths in seconds. A knob's drag starts once the pointer has passed the
// drag threshold: a click on it sends nothing, which would be an undo step
// that changes nothing.
Item {
    id: root

    required property var host
    // Whether the pressed knob's pointer has gone past the drag threshold.
    property bool travelled: false
    readonly property real fade_out_handle_x: root.host.clip_width - root.host.fade_out_x - 7

    width: root.host.clip_width
    height: root.host.clip_height

    // The travel is measured in the clip's coordinates, which stay put while
    // the knob moves.
    function pressed(which, area, mouse) {
        AppState.bump_interaction()
        EditorCommands.note_press_selection()
        EditorCommands.hold_view_gesture(true)
        area.press_x = area.mapToItem(root, mouse.x, 0).x
        root.host.fade_drag = which
        root.host.fade_drag_dx = 0
        root.travelled = false
    }

    function moved(which, area, mouse) {
        if (root.host.fade_drag !== which)
            return
        const dx = area.mapToItem(root, mouse.x, 0).x - area.press_x
        if (!root.travelled && !PointerTravel.past_drag_distance(dx, 0))
            return
        root.travelled = true
        root.host.fade_drag_dx = dx
    }

    function released(which) {
        const host = root.host
        if (host.fade_drag !== which)
            return
        EditorCommands.hold_view_gesture(false)
        if (root.travelled && host.clip_width > 0) {
            const seconds = (which === 1 ? host.fade_in_x : host.fade_out_x) / host.clip_width
                            * host.duration_seconds
            InspectorState.set_clip_fades(host.clip_id, which === 1 ? seconds : host.fade_in,
                                          which === 2 ? seconds : host.fade_out)
        }
        host.fade_drag = 0
        host.fade_drag_dx = 0
    }

    Item {
        objectName: "fade_in_handle"
        x: root.host.fade_in_x - 7
        y: 1
        width: 14
        height: 14

        Rectangle {
            x: 3
            y: 3
            width: 8
            height: 8
            radius: 4
            border.width: 1
            border.color: "#A0000000"
            color: fade_in_area.containsMouse || root.host.fade_drag === 1 ? "#D4A017" : "#FFFFFF"
        }

        MouseArea {
            id: fade_in_area
            objectName: "fade_in_area"

            property real press_x: 0

            width: 14
            height: 14
            enabled: !root.host.locked
            hoverEnabled: true
            preventStealing: true
            cursorShape: Qt.SizeHorCursor
            onPressed: mouse => root.pressed(1, fade_in_area, mouse)
            onPositionChanged: mouse => root.moved(1, fade_in_area, mouse)
            onReleased: root.released(1)
        }
    }

    Item {
        objectName: "fade_out_handle"
        x: root.fade_out_handle_x
        y: 1
        width: 14
        height: 14

        Rectangle {
            x: 3
            y: 3
            width: 8
            height: 8
            radius: 4
            border.width: 1
            border.color: "#A0000000"
            color: fade_out_area.containsMouse || root.host.fade_drag === 2 ? "#D4A017" : "#FFFFFF"
        }

        MouseArea {
            id: fade_out_area
            objectName: "fade_out_area"

            property real press_x: 0

            width: 14
            height: 14
            enabled: !root.host.locked
            hoverEnabled: true
            preventStealing: true
            cursorShape: Qt.SizeHorCursor
            onPressed: mouse => root.pressed(2, fade_out_area, mouse)
            onPositionChanged: mouse => root.moved(2, fade_out_area, mouse)
            onReleased: root.released(2)
        }
    }
}
