import QtQuick
import QtQuick.Shapes

// The white outline of the selected element: a closed line through the four
// corners of its on-screen box in index order (so a rotated element gives a
// rotated outline). It covers the viewport, one path unit per pixel.
Shape {
    id: root

    // The selection record of the player (corners x0..x3, y0..y3).
    property var box

    antialiasing: true

    ShapePath {
        strokeColor: "#FFFFFF"
        strokeWidth: 1.5
        fillColor: "transparent"
        startX: root.box.x0
        startY: root.box.y0

        PathLine { x: root.box.x1; y: root.box.y1 }
        PathLine { x: root.box.x2; y: root.box.y2 }
        PathLine { x: root.box.x3; y: root.box.y3 }
        PathLine { x: root.box.x0; y: root.box.y0 }
    }
}
