import QtQuick
import Tarvane

// The Text category: one draggable "Default text" tile; a drop on a track
// adds a three-second text clip.
LibraryTabGrid {
    id: root

    count: 1

    LibraryTile {
        x: root.tile_x(0)
        y: root.tile_y(0)
        width: 100
        height: 100
        kind: "text"
        label: "Default text"
        swatch: "#3A6FC8"
        track_kind: 2
        duration_seconds: 3
    }
}
