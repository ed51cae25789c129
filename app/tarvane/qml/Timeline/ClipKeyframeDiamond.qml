import QtQuick
import QtQuick.Shapes
import Tarvane

// The diamond of a keyframe mark, 9 × 9, filled amber.
ClippedShape {
    id: root

    property color stroke: "#FFFFFF"

    width: 9
    height: 9

    ShapePath {
        fillColor: "#D4A017"
        strokeColor: root.stroke
        strokeWidth: 1
        startX: 4.5
        startY: 0.72
        PathLine { x: 8.28; y: 4.5 }
        PathLine { x: 4.5; y: 8.28 }
        PathLine { x: 0.72; y: 4.5 }
        PathLine { x: 4.5; y: 0.72 }
    }
}
