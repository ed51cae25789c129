import QtQuick
import QtQuick.Shapes
import Tarvane

// The "Keyframe added" badge of the Transform section's header. It is as
// wide as its text needs, or `room` when that is less; its text then ends in
// an ellipsis.
Rectangle {
    id: root

    property real room: Infinity
    readonly property real natural_width: 8 + 7 + 4 + label.implicitWidth + 8

    width: Math.max(0, Math.min(root.natural_width, root.room))
    height: 26
    radius: 3
    color: "#1FD4A017"

    ClippedShape {
        objectName: "icon"
        x: 8
        y: (26 - 7) / 2
        width: 10
        height: 10
        scale: 0.7
        transformOrigin: Item.TopLeft

        ShapePath {
            strokeWidth: -1
            fillColor: "#D4A017"
            PathSvg {
                path: "M 5 0.8 L 9.2 5 L 5 9.2 L 0.8 5 Z"
            }
        }
    }

    TextLabel {
        id: label

        objectName: "toast_text"
        x: 19
        width: Math.max(0, root.width - 19 - 8)
        height: 26
        elide: Text.ElideRight
        text: "Keyframe added"
        color: "#D4A017"
        font.pixelSize: 11
        font.weight: 400
        verticalAlignment: Text.AlignVCenter
    }
}
