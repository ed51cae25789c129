import QtQuick

// A window-control button of a title bar drawn by the editor itself: one
// glyph on a flat face that lights up under the pointer, red for the close
// button. It only reports clicks; its host connects them to WindowChrome.
// The start screen places three in a row of fixed cells; TitleBarButton adds
// what a layout needs to know about it.
// Maximise and restore are drawn as outlines rather than text, because the
// font's two square signs look alike at 12 px.
Rectangle {
    id: root

    property string glyph: ""
    // "maximize" (one square) or "restore" (two overlapping squares) draws
    // that outline in place of the glyph.
    property string shape: ""
    property bool is_close: false
    readonly property color ink: hover.hovered ? "#EEF0F4" : "#9AA3B5"
    readonly property bool restore: root.shape === "restore"
    // What assistive technology calls the button: the window command it
    // gives, in words rather than the sign it draws.
    readonly property string name: root.is_close ? "Close" : root.restore ? "Restore"
                                   : root.shape === "maximize" ? "Maximize" : "Minimize"

    signal clicked()

    // The press action of assistive technology, found by this name (so it is
    // listed once): the same as a click.
    function accessiblePressAction() {
        root.clicked()
    }

    implicitWidth: 44
    implicitHeight: label.implicitHeight
    color: hover.hovered ? (root.is_close ? "#E81123" : "#14FFFFFF") : "transparent"

    Accessible.role: Accessible.Button
    Accessible.name: root.name

    TextLabel {
        id: label

        objectName: "glyph"
        width: 44
        height: root.height
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 12
        font.weight: 500
        color: root.ink
        text: root.shape === "" ? root.glyph : ""
        // The button's name says what the sign means.
        Accessible.ignored: true
    }

    // The outline: 1 px lines on whole pixels in a 10 px box at the button's
    // centre. The single square fills the box; the restore sign is an 8 px
    // front window in its lower left, and the window behind shows its top
    // and right edges and the ends of its left and bottom edges beside it.
    Item {
        objectName: "shape"
        x: Math.round(root.width / 2) - 5
        y: Math.round(root.height / 2) - 5
        width: 10
        height: 10
        visible: root.shape !== ""

        Rectangle {
            y: root.restore ? 2 : 0
            width: root.restore ? 8 : 10
            height: width
            color: "transparent"
            border.color: root.ink
            border.width: 1
        }

        Rectangle {
            visible: root.restore
            x: 2
            width: 8
            height: 1
            color: root.ink
        }

        Rectangle {
            visible: root.restore
            x: 9
            width: 1
            height: 8
            color: root.ink
        }

        Rectangle {
            visible: root.restore
            x: 2
            width: 1
            height: 2
            color: root.ink
        }

        Rectangle {
            visible: root.restore
            x: 8
            y: 7
            width: 2
            height: 1
            color: root.ink
        }
    }

    // The face follows the window's own hover tracking, which a pointer
    // leaving the window clears. A MouseArea's containsMouse also turns on
    // when the button appears under a still pointer (the start screen shown
    // by a close from the maximised editor, in place of the editor's ✕); the
    // window then shrinks away from the pointer, and nothing turns it off.
    HoverHandler {
        id: hover
    }

    MouseArea {
        id: area

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: root.clicked()
    }
}
