import QtQuick
import QtQuick.Shapes

// The amber cross on the selected element's pivot (anchor point): two open
// 16 px bars crossing at the point. It covers the viewport, one path unit
// per pixel; the pivot ring is drawn over it.
Shape {
    id: root

    property real pivot_x: 0
    property real pivot_y: 0

    antialiasing: true

    ShapePath {
        strokeColor: "#D4A017"
        strokeWidth: 1.5
        fillColor: "transparent"
        startX: root.pivot_x - 8
        startY: root.pivot_y

        PathLine { x: root.pivot_x + 8; y: root.pivot_y }
        PathMove { x: root.pivot_x; y: root.pivot_y - 8 }
        PathLine { x: root.pivot_x; y: root.pivot_y + 8 }
    }
}
