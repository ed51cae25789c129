import QtQuick

// One shot change, 2 px wide over the clip's height, centred on the frame
// where the new shot starts.
Rectangle {
    id: root

    required property var host
    property int change_frame: 0

    objectName: "clip_shot_tick"
    x: (root.change_frame - root.host.start_frame) * root.host.px_per_frame - 1
    y: 0
    width: 2
    height: root.host.clip_height
    color: "#F2F5FA"
}
