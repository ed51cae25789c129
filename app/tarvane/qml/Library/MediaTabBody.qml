import QtQuick
import Tarvane

// The Media category's local source: the import row over a grid of the
// project's media, 100 px tiles on a 110 px pitch with a 10 px margin,
// filled row by row and left-aligned. A body too narrow for one whole tile
// (the library at 200 % on a small screen) shrinks its one column of tiles
// to its width, 10 px in from each side, rather than cut them off at its
// edge. The grid scrolls by wheel and drag and shows no scroll bars.
Item {
    id: root

    // The project's media rows (ascending id), handed over by the panel.
    property var items: null

    readonly property int count: root.items ? Math.max(root.items.count, 0) : 0
    readonly property int columns: Math.max(1, Math.floor((root.width - 10) / 110))
    readonly property real tile_size: Math.max(Math.min(100, root.width - 20), 0)
    readonly property real pitch: root.tile_size + 10
    readonly property int rows: Math.floor((root.count + root.columns - 1) / root.columns)
    readonly property real content_width: root.pitch * root.columns + 10
    readonly property real content_height: root.rows >= 1 ? root.pitch * root.rows + 10 : 0

    implicitWidth: importRow.implicitWidth
    implicitHeight: 42

    ImportButton {
        id: importRow

        width: root.width
    }

    Flickable {
        id: grid

        objectName: "media_grid"
        y: 42
        width: root.width
        height: Math.max(root.height - 42, 0)
        clip: true
        contentWidth: root.content_width
        contentHeight: root.content_height
        boundsBehavior: Flickable.StopAtBounds

        Repeater {
            objectName: "media_tiles"
            model: root.items

            MediaTile {
                required property var model
                required property int index

                x: 10 + (index % root.columns) * root.pitch // qmllint disable unqualified
                y: 10 + Math.floor(index / root.columns) * root.pitch // qmllint disable unqualified
                width: root.tile_size // qmllint disable unqualified
                height: root.tile_size // qmllint disable unqualified
                item: model
            }
        }
    }
}
