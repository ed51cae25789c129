import QtQuick
import Tarvane

// The Stickers category's shapes: a solid colour, a rectangle and an
// ellipse as draggable tiles; a drop on a track adds a five-second clip.
LibraryTabGrid {
    id: root

    count: shapes.length

    readonly property var shapes: [
        { kind: "solid", label: "Solid", swatch: "#1E1E1E", round: false },
        { kind: "rect", label: "Rectangle", swatch: "#E0E0E0", round: false },
        { kind: "ellipse", label: "Ellipse", swatch: "#E0E0E0", round: true },
    ]

    Repeater {
        objectName: "shape_tiles"
        model: root.shapes

        LibraryTile {
            required property var modelData
            required property int index

            x: root.tile_x(index) // qmllint disable unqualified
            y: root.tile_y(index) // qmllint disable unqualified
            width: 100
            height: 100
            kind: modelData.kind
            label: modelData.label
            swatch: modelData.swatch
            round: modelData.round
            track_kind: 3
            duration_seconds: 5
        }
    }
}
