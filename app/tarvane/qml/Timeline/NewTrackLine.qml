import QtQuick

// The line between two lanes where a moved clip will get a new track.
Rectangle {
    required property var panel

    y: (panel.move_snap.track_index + 1) * 68 - 4 - 1
    width: panel.lanes_content_width
    height: 2
    color: "#D4A017"
}
