import QtQuick

// One clip on its lane: for now its body in the track's colour at its start
// and length. The lane sets the properties below for every clip row.
Rectangle {
    id: root

    // The clip's record: a clipInfo, or the lane's clip model row.
    property var clip
    property string track_id
    property int track_kind: 0
    property color track_color: "transparent"
    property bool track_enabled: true
    property bool locked: false
    property int lane_index: 0
    property real px_per_frame: 1
    property real clip_y: 2.5
    property real clip_height: 58

    x: clip ? clip.start * px_per_frame : 0
    y: clip_y
    width: clip ? clip.duration * px_per_frame : 0
    height: clip_height
    radius: width < 4096 ? 4 : 0
    color: track_color
}
