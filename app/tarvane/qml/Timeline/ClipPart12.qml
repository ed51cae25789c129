import QtQuick

// The left trim grip: a short light bar just inside the clip's start edge,
// shown while the clip is selected or that edge is hovered.
Rectangle {
    required property var host

    x: 2
    y: (host.clip_height - host.clip_height / 2) / 2
    width: 2
    height: host.clip_height / 2
    radius: 1
    color: "#EEF0F4"
}
