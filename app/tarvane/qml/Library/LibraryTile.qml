import QtQuick
import Tarvane
import Tarvane.Globals

// A draggable preset of the Text and Shapes tabs: a colour swatch over a
// caption strip. A left-button press starts a library drag at once (there is
// no threshold): it writes the item's payload into AppState's drag fields,
// the main window shows the ghost and the timeline turns a drop into a clip.
// Any release ends the drag.
Rectangle {
    id: root

    // Generator key of the item a drop creates: "text", "solid", "rect", "ellipse".
    property string kind: ""
    property string label: ""
    // Track kind number handed to the drop: 2 text, 3 sticker or shape.
    property int track_kind: 0
    property bool round: false
    property int duration_seconds: 0
    property color swatch: "transparent"

    // The default length in frames at the timeline's rate, at least one frame.
    function duration_frames() {
        const timeline = EditorState.project.timeline
        if (timeline.fps_num <= 0 || timeline.fps_den <= 0)
            return 1
        // Positive, so rounding half up is rounding half away from zero.
        return Math.max(Math.round(root.duration_seconds * timeline.fps_num / timeline.fps_den), 1)
    }

    function start_drag(mouse) {
        const at = area.mapToItem(null, mouse.x, mouse.y)
        AppState.drag_media_id = ""
        AppState.drag_generator_key = root.kind
        AppState.drag_kind = root.track_kind
        AppState.drag_duration = root.duration_frames()
        AppState.drag_width = root.width
        AppState.drag_height = root.height
        AppState.drag_offset_x = mouse.x
        AppState.drag_offset_y = mouse.y
        AppState.drag_x = at.x
        AppState.drag_y = at.y
        AppState.drag_active = true
    }

    color: "#080B12"
    radius: 4

    Rectangle {
        objectName: "swatch"
        x: (root.width - 44) / 2
        y: (root.height - 22 - 44) / 2
        width: 44
        height: 44
        radius: root.round ? 22 : 4
        color: root.swatch
    }

    // The caption strip, its lower corners rounded like the tile's.
    Rectangle {
        id: strip

        objectName: "caption_strip"
        y: root.height - 22
        width: root.width
        height: 22
        radius: 4
        color: "#A0000000"

        Rectangle {
            width: parent.width
            height: 4
            color: parent.color
        }

        TextLabel {
            objectName: "caption"
            x: 4
            y: (22 - height) / 2
            width: root.width - 8
            height: implicitHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: 500
            text: root.label
        }
    }

    MouseArea {
        id: area

        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        // The grid's Flickable would take over a press that twitches.
        preventStealing: true
        onPressed: mouse => {
            if (mouse.button === Qt.LeftButton)
                root.start_drag(mouse)
        }
        onReleased: AppState.drag_active = false
        onCanceled: AppState.drag_active = false
        onPositionChanged: mouse => {
            if (!area.pressed || !AppState.drag_active)
                return
            const at = area.mapToItem(null, mouse.x, mouse.y)
            AppState.drag_x = at.x
            AppState.drag_y = at.y
        }
    }
}
