import QtQuick
import Tarvane
import Tarvane.Editor

// The transform keyframes of a selected clip: one amber diamond per frame at
// which its position, anchor, scale, rotation or opacity has a keyframe.
Item {
    id: root

    required property var host

    // The application's list of distinct frames, asked with the clip's
    // transform keyframe rows.
    readonly property var frames: {
        const clip = root.host.clip
        return KeyframeState.transform_keyframe_frames(UiRecords.make_clip({
            id: clip.id,
            start: clip.start,
            duration: clip.duration,
            kf_position: clip.kf_position,
            kf_anchor: clip.kf_anchor,
            kf_scale: clip.kf_scale,
            kf_rotation: clip.kf_rotation,
            kf_opacity: clip.kf_opacity
        }))
    }

    width: root.host.clip_width
    height: root.host.clip_height

    Repeater {
        model: root.frames

        // qmllint disable unqualified
        ClipKeyframeMark {
            required property int modelData
            host: root.host
            frame: modelData
        }
        // qmllint enable unqualified
    }
}
