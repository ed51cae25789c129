import QtQuick
import Tarvane
import Tarvane.Globals

// The band of one track in the lanes, in line with its header row. It draws
// only its background and hosts one TimelineClip per clip of the track near
// the lanes' view (ClipWindowModel: a long track costs only what is in view);
// the clips place themselves, read the track's flags and take the pointer.
Rectangle {
    id: root

    // The track's record: a trackRow, or the track model's row.
    property var track
    property int row_index: 0

    readonly property string track_id: root.track ? root.track.id : ""
    // The lanes' visible span in the lane's own pixels.
    readonly property real view_left: -TimelineInteraction.scroll_x
    readonly property real view_right: root.view_left + clip_window.viewport_width

    height: 60
    color: "#161C28"

    Repeater {
        model: ClipWindowModel {
            id: clip_window
            source: root.track ? root.track.clips : null
            px_per_frame: TimelineState.zoom
            scroll_x: TimelineInteraction.scroll_x
            hold: TimelineInteraction.rezooming
            // A lane outside the timeline panel (no lanes viewport) shows
            // what its own width holds.
            viewport_width: TimelineInteraction.viewport_width > 0 ? TimelineInteraction.viewport_width
                                                                   : root.width
            // A clip under a move or an edge trim keeps its element, and so
            // the pointer, however far the view scrolls from it.
            pinned: TimelineInteraction.drag_track === root.track_id ? TimelineInteraction.drag_clip
                    : TimelineInteraction.trim_track === root.track_id ? TimelineInteraction.trim_clip
                    : ""
        }

        // qmllint disable unqualified
        TimelineClip {
            required property var model
            required property int index
            clip: model
            track_id: root.track ? root.track.id : ""
            track_kind: root.track ? root.track.kind : 0
            track_color: root.track ? root.track.color : "transparent"
            track_enabled: root.track ? root.track.enabled : true
            locked: root.track ? root.track.locked : false
            lane_index: root.row_index
            px_per_frame: TimelineState.zoom
            in_view: x + width >= root.view_left && x <= root.view_right
            clip_y: 2.5
            clip_height: 55
        }
        // qmllint enable unqualified
    }
}
