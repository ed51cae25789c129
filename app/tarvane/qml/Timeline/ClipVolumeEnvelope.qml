import QtQuick
import QtQuick.Shapes
import Tarvane
import Tarvane.Editor

// The volume envelope of an audio clip whose volume is keyframed: the
// record's polyline (drawn in a 1000 × 1000 box, gain 2 at the top) stretched
// over the body, and a gold dot on every volume keyframe.
Item {
    id: root

    required property var host

    width: root.host.clip_width
    height: root.host.clip_height
    opacity: root.host.dimmed ? 0.4 : 0.9

    ClippedShape {
        objectName: "envelope"
        width: root.host.clip_width
        height: root.host.clip_height

        ShapePath {
            fillColor: "transparent"
            strokeColor: "#FFFFFF"
            strokeWidth: 1.5
            PathSvg {
                path: ClipGeometry.scaled_path(root.host.clip.volume_path, 1000, 1000,
                                               root.host.clip_width, root.host.clip_height)
            }
        }
    }

    Repeater {
        model: root.host.clip.kf_volume

        // qmllint disable unqualified
        ClipVolumeKeyDot {
            required property var modelData
            host: root.host
            frame: modelData.tick
            value: modelData.value
        }
        // qmllint enable unqualified
    }
}
