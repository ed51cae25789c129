import QtQuick

// A trim grip: a short light bar 2 px inside the clip's start edge (or its
// end edge with `at_end`), shown while the clip is selected or that edge is
// hovered.
Rectangle {
    required property var host
    property bool at_end: false

    x: at_end ? host.clip_width - 4 : 2
    y: (host.clip_height - host.clip_height / 2) / 2
    width: 2
    height: host.clip_height / 2
    radius: 1
    color: "#EEF0F4"
}
