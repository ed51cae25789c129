import QtQuick
import Tarvane
import Tarvane.Editor

// The Blend section of the text inspector: the caption's opacity at the
// playhead, previewed live while dragged and committed on release. Its
// header is drawn switched on and takes no clicks.
Column {
    id: root

    // The inspector's transform at the playhead, shared by both sections.
    required property ClipTransformModel model
    readonly property sampledTransform sample: root.model.transform_at_playhead

    spacing: 16

    TextSectionHeader {
        objectName: "blend_header"
        width: root.width
        title: "Blend ^"
        on: true
        enabled_actions: false
    }

    ValueRow {
        objectName: "opacity_row"
        width: root.width
        label: "Opacity"
        unit: "%"
        min: 0
        max: 100
        reset_value: 100
        value: root.model.shown_opacity * 100
        keyframable: true
        keyframe_enabled: root.model.playhead_in_clip
        keyframe_info: root.sample.opacity_status
        onCommitted: v => root.model.edit(true, "opacity", root.model.opacity_from_percent(v))
        onPreviewed: v => root.model.edit(false, "opacity", root.model.opacity_from_percent(v))
        onSelect_easing: e => root.model.set_keyframe_easing("opacity", e, root.model.shown_opacity, 0)
        onToggle_keyframe: root.model.toggle_keyframe("opacity", root.sample.opacity_status.on_keyframe,
                                                  root.model.shown_opacity, 0)
    }
}
