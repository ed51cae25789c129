import QtQuick

// The right trim grip: the left grip's twin, ending 2 px inside the clip's
// end edge.
Rectangle {
    required property var host

    x: host.clip_width - 4
    y: (host.clip_height - host.clip_height / 2) / 2
    width: 2
    height: host.clip_height / 2
    radius: 1
    color: "#EEF0F4"
}
