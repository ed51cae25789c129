import QtQuick
import Tarvane.Globals
import Tarvane.Editor

// A circle on one point of the clip's speed ramp. Dragging it up or down
// sets that point's speed (0.1× to 4×); the edit leaves once, when the
// pointer is released, so a drag is one undoable step. The handle falls
// back to the record's speed at once and moves when the record arrives.
// It moves by the pointer's travel from the press, once that passes the
// drag threshold: a click, anywhere on the circle, changes nothing.
Rectangle {
    id: root

    required property int index
    required property var modelData
    // The clip the ramp belongs to and the graph's width.
    property string clip_id
    property real graph_width: 0
    property bool dragging: false
    property real drag_speed: 0
    // The pointer's and the circle's centre's heights in the graph at the press.
    property real press_y: 0
    property real start_y: 0
    readonly property real shown_speed: root.dragging ? root.drag_speed : root.modelData.value

    x: Math.fround(root.graph_width * root.modelData.tick / 1000 - 6)
    y: Math.fround(104 * (1 - Math.min(root.shown_speed, 4) / 4) - 6)
    width: 12
    height: 12
    radius: 6
    border.width: 2
    border.color: "#D4A017"
    color: root.dragging ? "#D4A017" : "#FFFFFF"

    MouseArea {
        objectName: "area"
        width: 12
        height: 12
        cursorShape: Qt.SizeVerCursor
        // The handle moves vertically, as the inspector's scroll view does:
        // the view must not take the drag over.
        preventStealing: true
        onPressed: mouse => {
            root.press_y = root.y + mouse.y
            root.start_y = root.y + 6
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return
            const travel = root.y + mouse.y - root.press_y
            if (!root.dragging && !PointerTravel.past_drag_distance(0, travel))
                return
            const speed = Math.fround(4 * (1 - (root.start_y + travel) / 104))
            root.drag_speed = Math.max(Math.min(speed, 4), 0.1)
            root.dragging = true
        }
        onReleased: {
            if (!root.dragging)
                return
            root.dragging = false
            InspectorState.set_speed_curve_point(root.clip_id, root.index, root.drag_speed)
            AppState.bump_interaction()
        }
        // A drag taken away from the handle (a grab elsewhere, the window
        // losing the pointer) sends nothing, but must not leave it stuck.
        onCanceled: root.dragging = false
    }
}
