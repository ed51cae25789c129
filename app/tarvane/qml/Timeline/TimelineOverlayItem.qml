import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// A transition's box centred on the junction of its two clips, as wide as
// the transition at the current zoom (at least 18, so short ones stay
// clickable). Dragging its right edge proposes a new length, sent once on
// release; the drag starts once the pointer has passed the drag threshold,
// so a click on the edge changes nothing however many frames a pixel holds.
// Its round "×" removes the transition. Both only ask the application; the
// box shows the published row.
Rectangle {
    id: root

    // The transitionRow.
    property var row
    readonly property real lane_height: 55
    property bool dragging: false
    property int drag_start_duration: 0
    property int live_duration: 0
    property real drag_anchor_x: 0
    // Whether the pointer has gone past the drag threshold since the press.
    property bool travelled: false
    readonly property int shown_duration: dragging ? live_duration : (row ? row.duration : 0)
    readonly property real half_width: shown_duration / 2 * TimelineState.zoom
    readonly property real junction_x: (row ? row.cut_tick : 0) * TimelineState.zoom
    // How far either side of the cut a press goes to the clips' edges (their
    // edge areas' width).
    readonly property real cut_reach: 6

    x: junction_x - width / 2
    y: (lane_height - height) / 2
    width: Math.max(2 * half_width, 18)
    height: lane_height * 0.62
    radius: 3
    color: "#CCC84A8F"
    border.width: 1
    border.color: "#66FFFFFF"
    clip: true

    function begin_drag(window_x) {
        AppState.bump_interaction()
        root.dragging = true
        root.drag_start_duration = root.row.duration
        root.live_duration = root.row.duration
        root.drag_anchor_x = window_x
        root.travelled = false
    }

    function follow_drag(window_x) {
        if (!root.dragging)
            return
        if (!root.travelled && !PointerTravel.past_drag_distance(window_x - root.drag_anchor_x, 0))
            return
        root.travelled = true
        root.live_duration = TimelineGeometry.transition_drag_length(
            root.drag_start_duration, window_x - root.drag_anchor_x, TimelineState.zoom)
    }

    // A release or a cancelled press ends the drag; an unchanged length sends
    // nothing.
    function end_drag() {
        if (!root.dragging)
            return
        root.dragging = false
        if (Math.abs(root.live_duration - root.row.duration) < 1e-6)
            return
        EffectsState.set_transition_duration(root.row.clip, root.live_duration)
    }

    // Takes every press on the box, left and right, so none reaches the
    // clip, its keyframe marks or the lanes below it; but for a left press
    // on the cut itself, which reaches the two clips' edges under the box as
    // it does above and below it: the roll tool rolls the cut, the select
    // tool trims.
    MouseArea {
        objectName: "body"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => mouse.accepted = mouse.button !== Qt.LeftButton
                                             || Math.abs(mouse.x - root.width / 2) > root.cut_reach

        TextLabel {
            objectName: "label"
            anchors.fill: parent
            text: root.row ? root.row.name : ""
            font.pixelSize: 12
            font.weight: 500
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    Rectangle {
        objectName: "duration_handle"
        x: root.width - 7
        width: 7
        height: root.height
        color: handle_area.containsMouse || root.dragging ? "#55FFFFFF" : "transparent"

        MouseArea {
            id: handle_area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.SizeHorCursor
            // Window coordinates: the box moves while it resizes.
            onPressed: mouse => root.begin_drag(mapToItem(null, mouse.x, mouse.y).x)
            onPositionChanged: mouse => root.follow_drag(mapToItem(null, mouse.x, mouse.y).x)
            onReleased: root.end_drag()
            onCanceled: root.end_drag()
        }
    }

    Rectangle {
        objectName: "remove_button"
        x: root.width - 14
        y: 1
        width: 13
        height: 13
        radius: 6.5
        color: remove_area.containsMouse ? "#E0000000" : "#88000000"

        TextLabel {
            anchors.fill: parent
            text: "\u00D7"
            font.pixelSize: 12
            font.weight: 500
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        MouseArea {
            id: remove_area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                AppState.bump_interaction()
                EffectsState.remove_transition(root.row.clip)
            }
        }
    }
}
