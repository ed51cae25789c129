import QtQuick
import Tarvane

// Where another shot of the clip's footage starts: a thin light line across
// the filmstrip at each change.
Item {
    id: root

    required property var host

    width: root.host.clip_width
    height: root.host.clip_height
    opacity: root.host.dimmed ? 0.4 : 0.85

    Repeater {
        model: root.host.clip.shot_changes

        // qmllint disable unqualified
        ClipShotTick {
            required property int modelData
            host: root.host
            change_frame: modelData
        }
        // qmllint enable unqualified
    }
}
