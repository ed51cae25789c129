import QtQuick
import Tarvane

// The tile grid of the Audio, Text, Shapes, Effects and Transitions tabs: a
// fading scroll view whose content is `count` tiles of 100 px on a 110 px
// pitch with a 10 px margin. `columns` places the tiles; the content size
// counts columns over the view's own width.
FadingScrollView {
    id: root

    property int count: 0
    // The width the tile columns are counted from.
    property real placement_width: root.width

    readonly property int columns: Math.max(1, Math.floor((root.placement_width - 10) / 110))
    readonly property int content_columns: Math.max(1, Math.floor((root.width - 10) / 110))
    readonly property int rows: Math.floor((Math.max(root.count, 0) + root.columns - 1) / root.columns)

    // Where tile `index` sits in the content.
    function tile_x(index) {
        return 10 + (index % root.columns) * 110
    }

    function tile_y(index) {
        return 10 + Math.floor(index / root.columns) * 110
    }

    content_width: root.content_columns * 100 + (root.content_columns - 1) * 10 + 20
    content_height: root.rows >= 1 ? root.rows * 100 + (root.rows - 1) * 10 + 20 : 0
}
