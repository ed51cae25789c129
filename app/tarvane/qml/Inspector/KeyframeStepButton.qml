import QtQuick
import QtQuick.Shapes
import Tarvane
import Tarvane.Globals

// The previous- or next-keyframe arrow of a ValueMenu. A negative target
// means there is no keyframe that way: the arrow fades and ignores clicks.
Rectangle {
    id: root

    property bool forward: false
    property int target_frame: -1

    signal jump(int frame)

    width: 14
    radius: 3
    color: area.containsMouse && root.target_frame >= 0 ? "#14FFFFFF" : "transparent"

    ClippedShape {
        objectName: "arrow"
        x: 4
        y: (root.height - 8) / 2
        width: 6
        height: 8

        ShapePath {
            strokeWidth: -1
            fillColor: root.target_frame >= 0 ? "#9AA3B5" : "#24FFFFFF"
            PathSvg {
                path: root.forward ? "M 0 0 L 0 8 L 6 4 Z" : "M 6 0 L 6 8 L 0 4 Z"
            }
        }
    }

    MouseArea {
        id: area

        objectName: "area"
        anchors.fill: parent
        enabled: root.target_frame >= 0
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            root.jump(root.target_frame)
            AppState.bump_interaction()
        }
    }
}
