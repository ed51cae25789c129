import QtQuick
import Tarvane.Editor

// The outline of a selected clip, faded while the clip takes part in a drag.
// A sound clip that came into the selection with its linked picture is
// outlined in blue with a blue band along its foot: it is selected, and the
// picture's look edits (Fit, Fill) leave it alone.
Rectangle {
    id: root

    required property var host
    readonly property bool partner: root.host.joined_with_picture
    readonly property color line: root.partner ? "#7FB2FF" : "#EEF0F4"

    width: host.clip_width
    height: host.clip_height
    color: "transparent"
    radius: 4
    border.width: 1
    border.color: host.dimmed ? UiColor.with_alpha(root.line, 0.35) : root.line

    // A shade short of opaque: the clip stands half a pixel into its lane,
    // and Qt Quick's software renderer does not draw an opaque item on a
    // fraction of a pixel again where what lies under it is redrawn, which
    // left a line of the clip's colour across the band.
    Rectangle {
        objectName: "partner_mark"
        visible: root.partner
        x: 1
        y: root.height - 4
        width: Math.max(root.width - 2, 0)
        height: 3
        color: UiColor.with_alpha(root.border.color, Math.min(root.border.color.a, 0.996))
    }
}
