import QtQuick

// One beat tick, 2 × 8, centred on its frame and ending 1 px above the
// clip's bottom edge.
Rectangle {
    id: root

    required property var host
    property int beat_frame: 0
    readonly property real marker_x: (root.beat_frame - root.host.start_frame)
                                     * root.host.px_per_frame - 1

    x: root.marker_x
    y: root.host.clip_height - 8 - 1
    width: 2
    height: 8
    radius: 1
    color: "#FFD34D"
}
