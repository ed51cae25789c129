import QtQuick
import Tarvane
import Tarvane.Globals

// The selected clip's animated transform at the playhead, in seven value
// rows, with Fit and Fill and the "Keyframe added" toast. The model keeps
// position as a fraction of the canvas, anchor as a fraction of the clip,
// scale as a factor and opacity as 0..1; the rows show pixels, percent and
// degrees. A drag shows through a live override of the preview; the release
// commits once, and a commit that changes nothing only drops the override.
Item {
    id: root

    property clipInfo clip
    readonly property real canvas_width: EditorState.project.timeline.canvas_width
    readonly property real canvas_height: EditorState.project.timeline.canvas_height
    // The model's transform at the playhead, sampled again whenever the clip
    // or the playhead changes. It is kept up to date from change handlers
    // rather than by a binding: the callback also reports itself through
    // `invoked`, and a listener that ran inside a binding's evaluation would
    // turn what it reads into dependencies of that binding.
    property sampledTransform transform_at_playhead

    function refresh_sample() {
        root.transform_at_playhead = InspectorState.sample_transform(root.clip, root.playhead)
    }

    readonly property int playhead: TimelineState.playhead

    onClipChanged: root.refresh_sample()
    onPlayheadChanged: root.refresh_sample()
    Component.onCompleted: {
        root.refresh_sample()
        root.epoch_recorded = true
    }
    readonly property bool override_applies: PreviewState.override_active
        && PreviewState.override_clip === root.clip.id
    readonly property var override_values: PreviewState.override_transform
    readonly property real shown_position_x: root.shown("position_x")
    readonly property real shown_position_y: root.shown("position_y")
    readonly property real shown_anchor_x: root.shown("anchor_x")
    readonly property real shown_anchor_y: root.shown("anchor_y")
    readonly property real shown_scale: root.shown("scale")
    readonly property real shown_rotation: root.shown("rotation")
    readonly property real shown_opacity: root.shown("opacity")
    // The playhead lies inside the clip: keyframes can be set.
    readonly property bool playhead_in_clip: root.clip.start <= TimelineState.playhead
        && TimelineState.playhead < root.clip.start + root.clip.duration
    property bool keyframe_toast_visible: false

    function shown(field) {
        const source = root.override_applies ? root.override_values : root.transform_at_playhead
        const value = source[field]
        return value === undefined ? 0 : value
    }

    function apply_transform(commit, position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity) {
        const frame = TimelineState.playhead
        const id = root.clip.id
        if (!commit) {
            PreviewState.override_clip = id
            PreviewState.override_transform = UiRecords.make_transform_edit({
                anchor_x: anchor_x, anchor_y: anchor_y, guide_x: 0, guide_y: 0, opacity: opacity,
                position_x: position_x, position_y: position_y, rotation: rotation, scale: scale,
                changed: true, snap_h: false, snap_v: false, valid: true
            })
            PreviewState.override_commit_pending = false
            PreviewState.override_active = true
            EditorState.preview_override(id, position_x, position_y, anchor_x, anchor_y, scale, rotation,
                                         opacity, frame)
            return
        }
        const sample = root.transform_at_playhead
        const values = [position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity]
        const model = [sample.position_x, sample.position_y, sample.anchor_x, sample.anchor_y, sample.scale,
                       sample.rotation, sample.opacity]
        // A NaN difference counts as a change.
        const unchanged = values.every((v, i) => Math.abs(v - model[i]) < 1e-6)
        if (unchanged) {
            if (PreviewState.override_active && PreviewState.override_clip === id)
                EditorState.refresh_frame(frame)
            PreviewState.override_active = false
            PreviewState.override_commit_pending = false
            return
        }
        EditorState.set_transform(id, position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity, frame)
        PreviewState.override_commit_pending = true
    }

    // A new anchor moves the position too, so the clip stays where it is on
    // the canvas.
    function apply_anchor(commit, anchor_x, anchor_y) {
        const rotation = root.shown_rotation
        const scale = root.shown_scale
        const position = InspectorState.compensate_anchor(EditorState.project.timeline, root.clip,
                                                          TimelineState.playhead, anchor_x, anchor_y,
                                                          scale, rotation)
        root.apply_transform(commit, position.x, position.y, anchor_x, anchor_y, scale, rotation,
                             root.shown_opacity)
    }

    function toggle_keyframe(key, keyframe_here, first, second) {
        if (keyframe_here)
            InspectorState.remove_param_keyframe(root.clip.id, key, TimelineState.playhead)
        else
            InspectorState.set_param_keyframe(root.clip.id, key, TimelineState.playhead, first, second, 0)
    }

    function set_keyframe_easing(key, easing, first, second) {
        InspectorState.set_param_keyframe(root.clip.id, key, TimelineState.playhead, first, second, easing)
    }

    // Sends one field of the transform changed, the others as shown.
    function edit(commit, field, value) {
        const t = {
            position_x: root.shown_position_x, position_y: root.shown_position_y,
            anchor_x: root.shown_anchor_x, anchor_y: root.shown_anchor_y, scale: root.shown_scale,
            rotation: root.shown_rotation, opacity: root.shown_opacity
        }
        t[field] = value
        root.apply_transform(commit, t.position_x, t.position_y, t.anchor_x, t.anchor_y, t.scale, t.rotation,
                             t.opacity)
    }

    implicitHeight: 334
    height: 334

    // The application raises the epoch after a commit that wrote keyframes;
    // each change after the section appeared shows the toast. The value the
    // section starts with is only recorded.
    readonly property int keyframe_epoch_seen: EditorState.keyframe_commit_epoch
    property bool epoch_recorded: false

    onKeyframe_epoch_seenChanged: if (root.epoch_recorded) root.keyframe_toast_visible = true

    Timer {
        objectName: "toast_timer"
        interval: 2500
        repeat: true
        running: root.keyframe_toast_visible
        onTriggered: root.keyframe_toast_visible = false
    }

    Item {
        objectName: "header"
        width: root.width
        height: 26

        TextLabel {
            id: title

            objectName: "title"
            height: 26
            text: "Transform ^"
            font.pixelSize: 13
            font.weight: 600
            verticalAlignment: Text.AlignVCenter
        }

        Loader {
            objectName: "TransformKeyframeToast"
            x: title.implicitWidth + 8
            height: 26
            active: root.keyframe_toast_visible
            visible: active
            asynchronous: false
            sourceComponent: TransformKeyframeToast {}
        }

        ToggleChip {
            id: fill_button

            objectName: "fill_button"
            x: root.width - width
            text: "Fill"
            onClicked: InspectorState.fit_to_canvas(root.clip.id, true, TimelineState.playhead)
        }

        ToggleChip {
            objectName: "fit_button"
            x: fill_button.x - 8 - width
            text: "Fit"
            onClicked: InspectorState.fit_to_canvas(root.clip.id, false, TimelineState.playhead)
        }
    }

    ValueRow {
        objectName: "position_x_row"
        y: 42
        width: root.width
        label: "Position X"
        unit: "px"
        min: -root.canvas_width
        max: root.canvas_width
        reset_value: 0
        value: root.shown_position_x * root.canvas_width
        keyframable: true
        keyframe_enabled: root.playhead_in_clip
        keyframe_info: root.transform_at_playhead.position_status
        onCommitted: v => root.edit(true, "position_x", v / root.canvas_width)
        onPreviewed: v => root.edit(false, "position_x", v / root.canvas_width)
        onSelect_easing: e => root.set_keyframe_easing("position", e, root.shown_position_x, root.shown_position_y)
        onToggle_keyframe: root.toggle_keyframe("position", root.transform_at_playhead.position_status.on_keyframe,
                                                root.shown_position_x, root.shown_position_y)
    }

    ValueRow {
        objectName: "position_y_row"
        y: 42 + 44
        width: root.width
        label: "Position Y"
        unit: "px"
        min: -root.canvas_height
        max: root.canvas_height
        reset_value: 0
        value: root.shown_position_y * root.canvas_height
        keyframable: true
        keyframe_enabled: root.playhead_in_clip
        keyframe_info: root.transform_at_playhead.position_status
        onCommitted: v => root.edit(true, "position_y", v / root.canvas_height)
        onPreviewed: v => root.edit(false, "position_y", v / root.canvas_height)
        onSelect_easing: e => root.set_keyframe_easing("position", e, root.shown_position_x, root.shown_position_y)
        onToggle_keyframe: root.toggle_keyframe("position", root.transform_at_playhead.position_status.on_keyframe,
                                                root.shown_position_x, root.shown_position_y)
    }

    ValueRow {
        objectName: "anchor_x_row"
        y: 42 + 2 * 44
        width: root.width
        label: "Anchor X"
        unit: "%"
        min: 0
        max: 100
        reset_value: 50
        value: root.shown_anchor_x * 100
        keyframable: true
        keyframe_enabled: root.playhead_in_clip
        keyframe_info: root.transform_at_playhead.anchor_status
        onCommitted: v => root.apply_anchor(true, v / 100, root.shown_anchor_y)
        onPreviewed: v => root.apply_anchor(false, v / 100, root.shown_anchor_y)
        onSelect_easing: e => root.set_keyframe_easing("anchor", e, root.shown_anchor_x, root.shown_anchor_y)
        onToggle_keyframe: root.toggle_keyframe("anchor", root.transform_at_playhead.anchor_status.on_keyframe,
                                                root.shown_anchor_x, root.shown_anchor_y)
    }

    ValueRow {
        objectName: "anchor_y_row"
        y: 42 + 3 * 44
        width: root.width
        label: "Anchor Y"
        unit: "%"
        min: 0
        max: 100
        reset_value: 50
        value: root.shown_anchor_y * 100
        keyframable: true
        keyframe_enabled: root.playhead_in_clip
        keyframe_info: root.transform_at_playhead.anchor_status
        onCommitted: v => root.apply_anchor(true, root.shown_anchor_x, v / 100)
        onPreviewed: v => root.apply_anchor(false, root.shown_anchor_x, v / 100)
        onSelect_easing: e => root.set_keyframe_easing("anchor", e, root.shown_anchor_x, root.shown_anchor_y)
        onToggle_keyframe: root.toggle_keyframe("anchor", root.transform_at_playhead.anchor_status.on_keyframe,
                                                root.shown_anchor_x, root.shown_anchor_y)
    }

    ValueRow {
        objectName: "scale_row"
        y: 42 + 4 * 44
        width: root.width
        label: "Scale"
        unit: "%"
        min: 1
        max: 400
        reset_value: 100
        value: root.shown_scale * 100
        keyframable: true
        keyframe_enabled: root.playhead_in_clip
        keyframe_info: root.transform_at_playhead.scale_status
        onCommitted: v => root.edit(true, "scale", Math.max(v, 1) / 100)
        onPreviewed: v => root.edit(false, "scale", Math.max(v, 1) / 100)
        onSelect_easing: e => root.set_keyframe_easing("scale", e, root.shown_scale, 0)
        onToggle_keyframe: root.toggle_keyframe("scale", root.transform_at_playhead.scale_status.on_keyframe,
                                                root.shown_scale, 0)
    }

    ValueRow {
        objectName: "rotation_row"
        y: 42 + 5 * 44
        width: root.width
        label: "Rotation"
        unit: "\u00b0"
        min: -180
        max: 180
        reset_value: 0
        value: root.shown_rotation
        keyframable: true
        keyframe_enabled: root.playhead_in_clip
        keyframe_info: root.transform_at_playhead.rotation_status
        onCommitted: v => root.edit(true, "rotation", v)
        onPreviewed: v => root.edit(false, "rotation", v)
        onSelect_easing: e => root.set_keyframe_easing("rotation", e, root.shown_rotation, 0)
        onToggle_keyframe: root.toggle_keyframe("rotation", root.transform_at_playhead.rotation_status.on_keyframe,
                                                root.shown_rotation, 0)
    }

    ValueRow {
        objectName: "opacity_row"
        y: 42 + 6 * 44
        width: root.width
        label: "Opacity"
        unit: "%"
        min: 0
        max: 100
        reset_value: 100
        value: root.shown_opacity * 100
        keyframable: true
        keyframe_enabled: root.playhead_in_clip
        keyframe_info: root.transform_at_playhead.opacity_status
        onCommitted: v => root.edit(true, "opacity", Math.min(Math.max(v, 0), 100) / 100)
        onPreviewed: v => root.edit(false, "opacity", Math.min(Math.max(v, 0), 100) / 100)
        onSelect_easing: e => root.set_keyframe_easing("opacity", e, root.shown_opacity, 0)
        onToggle_keyframe: root.toggle_keyframe("opacity", root.transform_at_playhead.opacity_status.on_keyframe,
                                                root.shown_opacity, 0)
    }
}
