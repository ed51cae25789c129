import QtQuick
import QtQuick.Shapes

// A stroked outline icon drawn from an SVG path in a 24 × 24 view box,
// scaled to the item's size and centred in it (contain fit), in `color`.
Item {
    id: root

    property string path
    property color color: "#FFFFFF"
    property real stroke_width: 1.5
    // Side of the drawn square; the path's 24 units are stretched over it.
    readonly property real side: Math.min(width, height)

    Shape {
        x: (root.width - root.side) / 2
        y: (root.height - root.side) / 2
        width: 24
        height: 24
        scale: root.side / 24
        transformOrigin: Item.TopLeft
        antialiasing: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.stroke_width
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin

            PathSvg {
                path: root.path
            }
        }
    }
}
