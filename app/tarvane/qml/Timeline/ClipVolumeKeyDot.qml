import QtQuick

// One volume keyframe: a 6 px gold dot centred on the volume at its frame.
Rectangle {
    id: root

    required property var host
    property int frame: 0
    property real value: 0

    // A key a trim left outside the clip is kept but not shown.
    visible: root.frame >= root.host.start_frame
             && root.frame - root.host.start_frame < root.host.duration_frames
    x: (root.frame - root.host.start_frame) * root.host.px_per_frame - 3
    y: (1 - Math.max(Math.min(Math.fround(root.value * 0.5), 1), 0)) * root.host.clip_height - 3
    width: 6
    height: 6
    radius: 3
    color: "#D4A017"
    border.width: 1
    border.color: "#FFFFFF"
}
