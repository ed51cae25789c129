import QtQuick
import QtQuick.Shapes

// An upward arrow drawn on a 24 × 24 grid, shown at 16 × 16: a half-opaque
// stem and a chevron head, stroke 2 with round ends.
Item {
    id: root

    property color tint

    width: 16
    height: 16

    Shape {
        width: 24
        height: 24
        scale: root.width / 24
        transformOrigin: Item.TopLeft
        opacity: 0.5

        ShapePath {
            strokeColor: root.tint
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathSvg { path: "M12 20V4" }
        }
    }

    Shape {
        width: 24
        height: 24
        scale: root.width / 24
        transformOrigin: Item.TopLeft

        ShapePath {
            strokeColor: root.tint
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M18 10L12 4L6 10" }
        }
    }
}
