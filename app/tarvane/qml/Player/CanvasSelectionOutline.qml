import QtQuick
import QtQuick.Shapes

// The white outline of the selected element: a closed line through the four
// corners of its on-screen box in index order (so a rotated element gives a
// rotated outline). It covers the viewport, one path unit per pixel.
//
// An outline that lies wholly outside the viewport draws nothing: the
// software renderer clips a shape to the viewport only where the two meet,
// and would draw it, uncut, over the panels beside the player.
Shape {
    id: root

    // The selection record of the player (corners x0..x3, y0..y3).
    property var box

    visible: Math.max(root.box.x0, root.box.x1, root.box.x2, root.box.x3) > 0
        && Math.min(root.box.x0, root.box.x1, root.box.x2, root.box.x3) < root.width
        && Math.max(root.box.y0, root.box.y1, root.box.y2, root.box.y3) > 0
        && Math.min(root.box.y0, root.box.y1, root.box.y2, root.box.y3) < root.height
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
