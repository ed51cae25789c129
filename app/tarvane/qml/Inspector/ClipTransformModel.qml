import QtQuick
import Tarvane.Globals
import Tarvane.Editor

// A clip's animated transform as an inspector shows and edits it: the values
// at the playhead (or the live override while one is previewed for this
// clip) and the edits that write them back. The model keeps position as a
// fraction of the canvas, anchor as a fraction of the clip, scale as a
// factor and opacity as 0..1. A live edit shows through an override of the
// preview; a commit sends one undoable edit, and a commit that changes
// nothing only drops the override.
QtObject {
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
    Component.onCompleted: root.refresh_sample()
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
        if (root.selected_with_others())
            InspectorState.set_selection_transform(id, position_x, position_y, anchor_x, anchor_y, scale, rotation,
                                                   opacity, frame)
        else
            EditorState.set_transform(id, position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity, frame)
        PreviewState.override_commit_pending = true
    }

    // The clip is one of several selected: its rows' edits go to them all.
    function selected_with_others() {
        let among = false
        let count = 0
        for (const id of TimelineState.selected_clips) {
            ++count
            if (id === root.clip.id)
                among = true
        }
        return among && count > 1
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

    // Display percentages to stored factors. A value that is not a number
    // falls to the bound, as every comparison with it fails.
    function scale_from_percent(v) {
        return (v >= 1 ? v : 1) / 100
    }

    function opacity_from_percent(v) {
        return (v <= 100 ? (v >= 0 ? v : 0) : 100) / 100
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
}
