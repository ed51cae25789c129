import QtQuick
import Tarvane

// The detected beats of the clip as small gold ticks along its bottom edge.
Item {
    id: root

    required property var host

    width: root.host.clip_width
    height: root.host.clip_height
    opacity: root.host.dimmed ? 0.4 : 0.95

    Repeater {
        model: root.host.clip.beats

        // qmllint disable unqualified
        ClipBeatTick {
            required property int modelData
            host: root.host
            beat_frame: modelData
        }
        // qmllint enable unqualified
    }
}
