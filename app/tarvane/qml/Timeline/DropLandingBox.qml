import QtQuick
import Tarvane
import Tarvane.Globals

// Where a dragged library item lands, as long as the item itself.
TimelineGhostBox {
    required property var panel

    start: panel.drop_target.start
    duration: AppState.drag_duration
    lane: panel.drop_target.track_index
    fill: "#D4A017"
    fill_alpha: 0.3
    border.color: "#D4A017"
}
