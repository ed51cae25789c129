import QtQuick

// The editor's thin overlay scroll bar: a thumb only, thicker while the
// pointer is over the bar, draggable, and a press beside the thumb jumps
// the view so the thumb centres on the pointer. `offset` is the view's
// scroll position (0 at the start, negative when scrolled); the embedding
// view writes it from its viewport and reads it back when the bar changes it.
Item {
    id: root

    property bool horizontal: false
    property real content_length: 0
    property real visible_length: 0
    property real offset: 0
    property real inset: 2.0
    property real min_thumb: 24.0
    property real thumb_radius: 1.0
    property color pressed_color: "#9AA3B5"
    property color idle_color: "#E65C6578"
    property color hover_color: "#748099"
    // The track's fill behind the thumb; the scroll views give their bars one.
    property color background: "transparent"

    readonly property bool pressed: area.pressed
    readonly property bool hovered: area.containsMouse

    readonly property real thickness: root.horizontal ? root.height : root.width
    readonly property real track: root.horizontal ? root.width : root.height
    readonly property real thumb_length: Math.max(Math.min(root.min_thumb, root.track),
                                                  Math.min(root.track * root.visible_length
                                                           / Math.max(root.content_length, 1), root.track))
    readonly property real max_offset: Math.max(root.content_length - root.visible_length, 0)
    readonly property real travel: Math.max(root.track - root.thumb_length, 0)
    readonly property real thumb_position: root.travel * (-root.offset) / Math.max(root.max_offset, 1)
    readonly property real pointer: root.horizontal ? area.mouseX : area.mouseY
    readonly property bool over_thumb: area.containsMouse && root.thumb_position <= root.pointer
                                       && root.pointer <= root.thumb_position + root.thumb_length
    readonly property real current_inset: root.hovered || root.pressed ? Math.max(root.inset - 1, 0) : root.inset
    // The drawn inset, which follows current_inset with an animation.
    property real shown_inset: root.current_inset

    property real press_pointer: 0
    property real press_offset: 0

    Behavior on shown_inset {
        NumberAnimation {
            duration: 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    function clamped(value) {
        return Math.max(Math.min(value, 0), -root.max_offset)
    }

    Rectangle {
        anchors.fill: parent
        color: root.background
    }

    Rectangle {
        id: thumb

        objectName: "thumb"
        x: root.horizontal ? root.thumb_position : root.shown_inset
        y: root.horizontal ? root.shown_inset : root.thumb_position
        width: root.horizontal ? root.thumb_length : root.thickness - 2 * root.shown_inset
        height: root.horizontal ? root.thickness - 2 * root.shown_inset : root.thumb_length
        radius: root.thumb_radius
        color: area.pressed ? root.pressed_color : root.over_thumb ? root.hover_color : root.idle_color

        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        acceptedButtons: Qt.LeftButton

        onPressed: mouse => {
            if (root.travel <= 0)
                return
            const pointer = root.horizontal ? mouse.x : mouse.y
            if (pointer < root.thumb_position || pointer > root.thumb_position + root.thumb_length)
                root.offset = root.clamped(-(pointer - root.thumb_length * 0.5) * root.max_offset / root.travel)
            root.press_pointer = pointer
            root.press_offset = root.offset
        }
        onPositionChanged: mouse => {
            if (!area.pressed || root.travel <= 0)
                return
            const pointer = root.horizontal ? mouse.x : mouse.y
            root.offset = root.clamped(root.press_offset
                                       - (pointer - root.press_pointer) * root.max_offset / root.travel)
        }
    }
}
