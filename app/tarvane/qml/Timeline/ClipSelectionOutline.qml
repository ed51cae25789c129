import QtQuick
import Tarvane
import Tarvane.Globals

// The outline of a selected clip, faded while the clip takes part in a drag.
Rectangle {
    required property var host

    width: host.clip_width
    height: host.clip_height
    color: "transparent"
    radius: 4
    border.width: 1
    border.color: host.dimmed ? UiColor.with_alpha("#EEF0F4", 0.35) : "#EEF0F4"
}
