import QtQuick
import QtQuick.Shapes

// The amber cross on the selected element's pivot (anchor point): two open
// 16 px bars crossing at the point. It covers the viewport, one path unit
// per pixel; the pivot ring is drawn over it.
//
// A cross that lies wholly outside the viewport draws nothing: the software
// renderer clips a shape to the viewport only where the two meet, and would
// draw it, uncut, over the panels beside the player.
Shape {
    id: root

    property real pivot_x: 0
    property real pivot_y: 0

    visible: root.pivot_x + 8 > 0 && root.pivot_x - 8 < root.width
        && root.pivot_y + 8 > 0 && root.pivot_y - 8 < root.height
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
