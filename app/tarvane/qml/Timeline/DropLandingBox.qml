import QtQuick
import Tarvane
import Tarvane.Globals

// Where a dragged library item lands, as long as the item itself: in its
// lane, or, when the drop makes a new track, as a half-height box centred on
// the new-track line.
TimelineGhostBox {
    required property var panel
    readonly property bool new_track: panel.drop_target.track_id === ""

    start: panel.drop_target.start
    duration: AppState.drag_duration
    lane: panel.drop_target.track_index
    y: new_track ? (lane + 1) * 68 - 4 - 13.75 : (lane + 1) * 68
    height: new_track ? 27.5 : 55
    fill: "#D4A017"
    fill_alpha: 0.3
    border.color: "#D4A017"
}
