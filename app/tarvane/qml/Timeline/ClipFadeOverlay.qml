import QtQuick
import QtQuick.Shapes
import Tarvane

// A fade drawn over one end of an audio clip: the corner above the ramp
// shaded, and the ramp from the bottom corner of the faded end up to the
// point where the fade ends. `fade_end` is that point, in hundredths of the
// clip's width; `from_left` picks the end.
Item {
    id: root

    required property var host
    property bool from_left: true
    property real fade_end: 0

    readonly property real sx: root.host.clip_width / 100
    readonly property real sy: root.host.clip_height / 100
    readonly property real corner_x: root.from_left ? 0 : 100 * root.sx
    readonly property real end_x: root.fade_end * root.sx

    width: root.host.clip_width
    height: root.host.clip_height
    opacity: root.host.dimmed ? 0.4 : 1

    // A triangle whose outline ends at its third corner, as the playhead's
    // tip: one that returns to its first corner loses its fill under the
    // hardware renderer.
    ClippedShape {
        objectName: "shade"
        width: root.width
        height: root.height

        ShapePath {
            fillColor: "#59000000"
            strokeColor: "transparent"
            strokeWidth: 0
            startX: root.corner_x
            startY: 0
            PathLine { x: root.end_x; y: 0 }
            PathLine { x: root.corner_x; y: 100 * root.sy }
        }
    }

    ClippedShape {
        objectName: "ramp"
        width: root.width
        height: root.height

        ShapePath {
            fillColor: "transparent"
            strokeColor: "#FFFFFF"
            strokeWidth: 1
            startX: root.corner_x
            startY: 100 * root.sy
            PathLine { x: root.end_x; y: 0 }
        }
    }
}
