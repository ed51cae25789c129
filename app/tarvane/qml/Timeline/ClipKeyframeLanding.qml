import QtQuick
import Tarvane

// Where a dragged keyframe mark will land: the mark's diamond with a white
// outline, on whole frames inside the clip.
ClipKeyframeDiamond {
    id: root

    required property var host
    readonly property real target_x: (root.host.keyframe_target_frame - root.host.start_frame)
                                     * root.host.px_per_frame - 4.5

    x: root.target_x
    y: (root.host.clip_height - 9) / 2
    stroke: "#FFFFFF"
}
