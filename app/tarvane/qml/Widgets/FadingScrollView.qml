import QtQuick

// The scroll view of the editor's own panels: a clipping flickable with the
// shared overlay bars along its right and bottom edges and a corner square
// where they meet. A bar exists while its content is longer than the view
// or while it is pressed or pointed at; the bars fade in while the content
// scrolls or resizes and while one is held or pointed at, and fade out
// 1.1 s after the last scroll.
//
// Children declared inside the view go into the flickable's content;
// set `content_width` and `content_height` to the content's size. A wheel
// notch scrolls the content by three lines (WheelStepHandler).
Item {
    id: root

    default property alias content: flick.flickableData
    property alias flickable: flick
    property real content_width: root.width
    property real content_height: 0

    // The scroll position, 0 at the start and negative when scrolled.
    readonly property real viewport_x: -flick.contentX
    readonly property real viewport_y: -flick.contentY

    property bool vbar_pressed: false
    property bool vbar_hovered: false
    property bool hbar_pressed: false
    property bool hbar_hovered: false
    readonly property bool vbar_shown: root.content_height > root.height || root.vbar_pressed || root.vbar_hovered
    readonly property bool hbar_shown: root.content_width > root.width || root.hbar_pressed || root.hbar_hovered

    property bool recently_scrolled: false
    readonly property real bar_opacity_target: root.recently_scrolled || root.vbar_pressed || root.vbar_hovered
                                               || root.hbar_pressed || root.hbar_hovered ? 1 : 0
    property real bar_opacity: root.bar_opacity_target

    Behavior on bar_opacity {
        NumberAnimation {
            duration: 200
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    // Scrolls so that the content position `y` (0 at the top) is at the
    // view's top, within the scrollable range.
    function scroll_to_y(y) {
        flick.contentY = Math.max(Math.min(y, flick.contentHeight - flick.height), 0)
    }

    function mark_scrolled() {
        root.recently_scrolled = true
        idle.restart()
    }

    onWidthChanged: root.mark_scrolled()
    onContent_heightChanged: root.mark_scrolled()

    Timer {
        id: idle

        interval: 1100
        onTriggered: root.recently_scrolled = false
    }

    Flickable {
        id: flick

        anchors.fill: parent
        clip: true
        contentWidth: Math.max(root.content_width, root.width)
        contentHeight: Math.max(root.content_height, root.height)
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded

        onContentXChanged: {
            root.mark_scrolled()
            hbar.offset = -flick.contentX
        }
        onContentYChanged: {
            root.mark_scrolled()
            vbar.offset = -flick.contentY
        }

        // A wheel notch scrolls three lines, not the few pixels a flick gives.
        WheelStepHandler {
            objectName: "vertical_wheel"
            flickable: flick
        }

        WheelStepHandler {
            objectName: "horizontal_wheel"
            flickable: flick
            orientation: Qt.Horizontal
        }
    }

    // The bars stay in the tree; a bar that is not shown is neither drawn
    // nor reached by the pointer.
    ScrollBar {
        id: vbar

        objectName: "vertical_bar"
        visible: root.vbar_shown
        x: root.width - 10
        y: 0
        width: 10
        height: root.hbar_shown ? root.height - 10 : root.height
        opacity: root.bar_opacity
        horizontal: false
        content_length: flick.contentHeight
        visible_length: flick.height
        offset: -flick.contentY
        background: "#992A3142"
        onOffsetChanged: flick.contentY = -vbar.offset
        onPressedChanged: root.vbar_pressed = vbar.pressed
        onHoveredChanged: root.vbar_hovered = vbar.hovered
    }

    ScrollBar {
        id: hbar

        objectName: "horizontal_bar"
        visible: root.hbar_shown
        x: 0
        y: root.height - 10
        width: root.vbar_shown ? root.width - 10 : root.width
        height: 10
        opacity: root.bar_opacity
        horizontal: true
        content_length: flick.contentWidth
        visible_length: flick.width
        offset: -flick.contentX
        background: "#992A3142"
        onOffsetChanged: flick.contentX = -hbar.offset
        onPressedChanged: root.hbar_pressed = hbar.pressed
        onHoveredChanged: root.hbar_hovered = hbar.hovered
    }

    Rectangle {
        objectName: "corner"
        visible: root.vbar_shown && root.hbar_shown
        x: root.width - 10
        y: root.height - 10
        width: 10
        height: 10
        opacity: root.bar_opacity
        color: "#992A3142"

        MouseArea {
            anchors.fill: parent
        }
    }
}
