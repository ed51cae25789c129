import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes

// A window-control button of the editor's own title bar: one glyph on a
// flat face that lights up under the pointer, red for the close button. It
// only reports clicks; the title bar connects them to WindowChrome.
// Maximise and restore are drawn as outlines rather than text, because the
// font's two square signs look alike at 12 px.
Rectangle {
    id: root

    property string glyph: ""
    // "maximize" (one square) or "restore" (two overlapping squares) draws
    // that outline in place of the glyph.
    property string shape: ""
    property bool is_close: false
    readonly property color ink: area.containsMouse ? "#EEF0F4" : "#9AA3B5"

    signal clicked()

    implicitWidth: 44
    implicitHeight: label.implicitHeight
    // A layout never stretches or shrinks the button.
    Layout.minimumWidth: 44
    Layout.maximumWidth: 44
    color: area.containsMouse ? (root.is_close ? "#E81123" : "#14FFFFFF") : "transparent"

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
    }

    // The outline sits on whole pixels (half-pixel path coordinates with a
    // 1 px stroke) in a 10 px box at the button's centre.
    Shape {
        objectName: "shape"
        x: Math.round(root.width / 2) - 5
        y: Math.round(root.height / 2) - 5
        width: 10
        height: 10
        visible: root.shape !== ""

        ShapePath {
            strokeColor: root.ink
            strokeWidth: 1
            fillColor: "transparent"
            capStyle: ShapePath.SquareCap
            joinStyle: ShapePath.MiterJoin

            PathSvg {
                path: root.shape === "restore"
                    // The front window, then the visible edges of the one behind.
                    ? "M 0.5 2.5 H 7.5 V 9.5 H 0.5 Z M 2.5 2.5 V 0.5 H 9.5 V 7.5 H 7.5"
                    : "M 0.5 0.5 H 9.5 V 9.5 H 0.5 Z"
            }
        }
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onClicked: root.clicked()
    }
}
