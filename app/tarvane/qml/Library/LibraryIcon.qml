import QtQuick
import QtQuick.Shapes
import Tarvane

// A tinted library icon drawn from SVG path data in a 24 × 24 view box and
// scaled to the item's size. Each entry of `paths` is {d, fill, half, round}:
// `fill` fills the path instead of stroking it (2 units wide), `half` draws
// it at half opacity, `round` gives it round caps and joins.
Item {
    id: root

    property var paths: []
    property color tint: "#FFFFFF"

    Repeater {
        model: root.paths

        ClippedShape {
            id: shape

            required property var modelData

            width: 24
            height: 24
            scale: root.width / 24 // qmllint disable unqualified
            transformOrigin: Item.TopLeft
            antialiasing: true
            opacity: shape.modelData.half ? 0.5 : 1

            ShapePath {
                strokeColor: shape.modelData.fill ? "transparent" : root.tint
                strokeWidth: shape.modelData.fill ? 0 : 2
                fillColor: shape.modelData.fill ? root.tint : "transparent"
                capStyle: shape.modelData.round ? ShapePath.RoundCap : ShapePath.FlatCap
                joinStyle: shape.modelData.round ? ShapePath.RoundJoin : ShapePath.MiterJoin

                PathSvg {
                    path: shape.modelData.d
                }
            }
        }
    }
}
