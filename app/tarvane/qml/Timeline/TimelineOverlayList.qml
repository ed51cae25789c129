import QtQuick
import Tarvane

// The strip over one track's lane that holds the boxes of the track's
// transitions. It draws nothing and takes no input itself.
Item {
    id: root

    // The track's record: a trackRow, or the track model's row.
    property var track
    property int row_index: 0

    y: (row_index + 1) * 68
    height: 55

    Repeater {
        model: root.track ? root.track.transitions : []

        TimelineOverlayItem {
            required property var modelData
            row: modelData
        }
    }
}
