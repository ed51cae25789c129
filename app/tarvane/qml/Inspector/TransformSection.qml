import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The selected clip's animated transform at the playhead, in seven value
// rows, with Fit and Fill and the "Keyframe added" toast. The rows show
// pixels, percent and degrees of the model's fractions and factors.
Item {
    id: root

    property clipInfo clip
    readonly property real canvas_width: transform.canvas_width
    readonly property real canvas_height: transform.canvas_height
    // How far the picture may move, in canvas sides: a zoomed picture can be
    // moved until its edge meets the frame's.
    readonly property real position_room: Math.max(1, transform.shown_scale)
    property bool keyframe_toast_visible: false

    Component.onCompleted: root.epoch_recorded = true

    ClipTransformModel {
        id: transform

        clip: root.clip
    }

    implicitHeight: 334
    height: 334

    // The application raises the epoch after a commit that wrote keyframes;
    // each change after the section appeared shows the toast. The value the
    // section starts with is only recorded.
    readonly property int keyframe_epoch_seen: EditorState.keyframe_commit_epoch
    property bool epoch_recorded: false

    // What Fit and Fill act on: this clip, and with it the other selected
    // clips when it is one of them.
    function framed_clips() {
        const ids = [root.clip.id]
        let among = false
        for (const id of TimelineState.selected_clips) {
            if (id === root.clip.id)
                among = true
            else
                ids.push(id)
        }
        return among ? ids : [root.clip.id]
    }

    onKeyframe_epoch_seenChanged: if (root.epoch_recorded) root.keyframe_toast_visible = true

    Timer {
        objectName: "toast_timer"
        interval: 2500
        repeat: true
        running: root.keyframe_toast_visible
        onTriggered: root.keyframe_toast_visible = false
    }

    Item {
        id: header

        objectName: "header"
        width: root.width
        height: 26

        // The toast sits after the title while it fits there, 8 px clear of
        // the Fit button; in a narrower header it stands in for the title
        // for its 2.5 s, and only where even that is too little does its
        // text shorten.
        readonly property real toast_end: fit_button.x - 8
        readonly property bool toast_beside_title: !toast.item
            || (toast.item as TransformKeyframeToast).natural_width <= header.toast_end - (title.implicitWidth + 8)

        // The title keeps 8 px clear of Fit, elided where the header is
        // narrower than both (an inspector squeezed by a small screen at
        // 200 %): Fit was drawn over its letters.
        TextLabel {
            id: title

            objectName: "title"
            width: Math.min(implicitWidth, Math.max(0, fit_button.x - 8))
            height: 26
            visible: !toast.item || header.toast_beside_title
            elide: Text.ElideRight
            text: "Transform ^"
            font.pixelSize: 13
            font.weight: 600
            verticalAlignment: Text.AlignVCenter
        }

        Loader {
            id: toast

            objectName: "TransformKeyframeToast"
            x: header.toast_beside_title ? title.implicitWidth + 8 : 0
            height: 26
            active: root.keyframe_toast_visible
            visible: active
            asynchronous: false
            sourceComponent: TransformKeyframeToast {
                room: header.toast_end - toast.x // qmllint disable unqualified
            }
        }

        // Declared as they stand, so that Tab reaches Fit before Fill.
        ToggleChip {
            id: fit_button

            objectName: "fit_button"
            x: fill_button.x - 8 - width
            text: "Fit"
            onClicked: InspectorState.fit_to_canvas(root.framed_clips(), false, TimelineState.playhead)
        }

        ToggleChip {
            id: fill_button

            objectName: "fill_button"
            x: root.width - width
            text: "Fill"
            onClicked: InspectorState.fit_to_canvas(root.framed_clips(), true, TimelineState.playhead)
        }
    }

    ValueRow {
        objectName: "position_x_row"
        y: 42
        width: root.width
        label: "Position X"
        unit: "px"
        min: -root.position_room * root.canvas_width
        max: root.position_room * root.canvas_width
        reset_value: 0
        value: transform.shown_position_x * root.canvas_width
        keyframable: true
        keyframe_enabled: transform.playhead_in_clip
        keyframe_info: transform.transform_at_playhead.position_status
        onCommitted: v => transform.edit(true, "position_x", v / root.canvas_width)
        onPreviewed: v => transform.edit(false, "position_x", v / root.canvas_width)
        onSelect_easing: e => transform.set_keyframe_easing("position", e, transform.shown_position_x, transform.shown_position_y)
        onToggle_keyframe: transform.toggle_keyframe("position", transform.transform_at_playhead.position_status.on_keyframe,
                                                transform.shown_position_x, transform.shown_position_y)
    }

    ValueRow {
        objectName: "position_y_row"
        y: 42 + 44
        width: root.width
        label: "Position Y"
        unit: "px"
        min: -root.position_room * root.canvas_height
        max: root.position_room * root.canvas_height
        reset_value: 0
        value: transform.shown_position_y * root.canvas_height
        keyframable: true
        keyframe_enabled: transform.playhead_in_clip
        keyframe_info: transform.transform_at_playhead.position_status
        onCommitted: v => transform.edit(true, "position_y", v / root.canvas_height)
        onPreviewed: v => transform.edit(false, "position_y", v / root.canvas_height)
        onSelect_easing: e => transform.set_keyframe_easing("position", e, transform.shown_position_x, transform.shown_position_y)
        onToggle_keyframe: transform.toggle_keyframe("position", transform.transform_at_playhead.position_status.on_keyframe,
                                                transform.shown_position_x, transform.shown_position_y)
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
        value: transform.shown_anchor_x * 100
        keyframable: true
        keyframe_enabled: transform.playhead_in_clip
        keyframe_info: transform.transform_at_playhead.anchor_status
        onCommitted: v => transform.apply_anchor(true, v / 100, transform.shown_anchor_y)
        onPreviewed: v => transform.apply_anchor(false, v / 100, transform.shown_anchor_y)
        onSelect_easing: e => transform.set_keyframe_easing("anchor", e, transform.shown_anchor_x, transform.shown_anchor_y)
        onToggle_keyframe: transform.toggle_keyframe("anchor", transform.transform_at_playhead.anchor_status.on_keyframe,
                                                transform.shown_anchor_x, transform.shown_anchor_y)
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
        value: transform.shown_anchor_y * 100
        keyframable: true
        keyframe_enabled: transform.playhead_in_clip
        keyframe_info: transform.transform_at_playhead.anchor_status
        onCommitted: v => transform.apply_anchor(true, transform.shown_anchor_x, v / 100)
        onPreviewed: v => transform.apply_anchor(false, transform.shown_anchor_x, v / 100)
        onSelect_easing: e => transform.set_keyframe_easing("anchor", e, transform.shown_anchor_x, transform.shown_anchor_y)
        onToggle_keyframe: transform.toggle_keyframe("anchor", transform.transform_at_playhead.anchor_status.on_keyframe,
                                                transform.shown_anchor_x, transform.shown_anchor_y)
    }

    ValueRow {
        objectName: "scale_row"
        y: 42 + 4 * 44
        width: root.width
        label: "Scale"
        unit: "%"
        min: 1
        // Room for a 4x zoom on a 9:16 frame filled with 16:9 footage (316 %).
        max: 1600
        reset_value: 100
        value: transform.shown_scale * 100
        keyframable: true
        keyframe_enabled: transform.playhead_in_clip
        keyframe_info: transform.transform_at_playhead.scale_status
        onCommitted: v => transform.edit(true, "scale", transform.scale_from_percent(v))
        onPreviewed: v => transform.edit(false, "scale", transform.scale_from_percent(v))
        onSelect_easing: e => transform.set_keyframe_easing("scale", e, transform.shown_scale, 0)
        onToggle_keyframe: transform.toggle_keyframe("scale", transform.transform_at_playhead.scale_status.on_keyframe,
                                                transform.shown_scale, 0)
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
        value: transform.shown_rotation
        keyframable: true
        keyframe_enabled: transform.playhead_in_clip
        keyframe_info: transform.transform_at_playhead.rotation_status
        onCommitted: v => transform.edit(true, "rotation", v)
        onPreviewed: v => transform.edit(false, "rotation", v)
        onSelect_easing: e => transform.set_keyframe_easing("rotation", e, transform.shown_rotation, 0)
        onToggle_keyframe: transform.toggle_keyframe("rotation", transform.transform_at_playhead.rotation_status.on_keyframe,
                                                transform.shown_rotation, 0)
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
        value: transform.shown_opacity * 100
        keyframable: true
        keyframe_enabled: transform.playhead_in_clip
        keyframe_info: transform.transform_at_playhead.opacity_status
        onCommitted: v => transform.edit(true, "opacity", transform.opacity_from_percent(v))
        onPreviewed: v => transform.edit(false, "opacity", transform.opacity_from_percent(v))
        onSelect_easing: e => transform.set_keyframe_easing("opacity", e, transform.shown_opacity, 0)
        onToggle_keyframe: transform.toggle_keyframe("opacity", transform.transform_at_playhead.opacity_status.on_keyframe,
                                                transform.shown_opacity, 0)
    }
}
