import QtQuick
import Tarvane
import Tarvane.Globals

// The band of one track in the lanes, in line with its header row. It draws
// only its background and hosts one TimelineClip per clip of the track; the
// clips place themselves, read the track's flags and take the pointer.
Rectangle {
    id: root

    // The track's record: a trackRow, or the track model's row.
    property var track
    property int row_index: 0

    height: 60
    color: "#161C28"

    Repeater {
        model: root.track ? root.track.clips : null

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
            clip_y: 2.5
            clip_height: 55
        }
        // qmllint enable unqualified
    }
}
