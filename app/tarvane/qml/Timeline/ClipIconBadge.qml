import QtQuick
import QtQuick.Shapes
import Tarvane
import Tarvane.Editor

// An amber chip of the title strip carrying a small icon, drawn from path
// commands in a 10 × 10 box stretched to the icon's box.
Rectangle {
    id: root

    required property var host
    property string icon
    property bool filled: true
    property bool stroked: false
    property real icon_x: 2.5
    property real icon_width: 9

    width: 14
    height: 10
    radius: 2
    color: UiColor.with_alpha("#D4A017", root.host.dimmed ? 0.2 : 0.33)

    ClippedShape {
        objectName: "icon"
        x: root.icon_x
        y: 0.5
        width: root.icon_width
        height: 9
        opacity: root.host.dimmed ? 0.35 : 1

        ShapePath {
            fillColor: root.filled ? "#EEF0F4" : "transparent"
            strokeColor: root.stroked ? "#EEF0F4" : "transparent"
            strokeWidth: root.stroked ? 1 : 0
            PathSvg {
                path: ClipGeometry.scaled_path(root.icon, 10, 10, root.icon_width, 9)
            }
        }
    }
}
