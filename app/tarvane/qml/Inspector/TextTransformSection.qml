import QtQuick
import Tarvane
import Tarvane.Editor

// The Transform section of the text inspector: scale, position, anchor and
// plane rotation of the caption at the playhead. Scale and rotation preview
// live while dragged and commit on release; position and anchor commit what
// is typed, and a new anchor keeps the caption where it is on the canvas.
// The header, the uniform-scale switch and the canvas alignment buttons are
// drawn but take no clicks.
Column {
    id: root

    // The inspector's transform at the playhead, shared by both sections.
    required property ClipTransformModel model
    readonly property sampledTransform sample: root.model.transform_at_playhead

    spacing: 16

    TextSectionHeader {
        objectName: "transform_header"
        width: root.width
        title: "Transform ^"
        has_toggle: false
        on: true
        enabled_actions: false
    }

    ValueRow {
        objectName: "scale_row"
        width: root.width
        label: "Scale"
        unit: "%"
        min: 1
        max: 400
        reset_value: 100
        value: root.model.shown_scale * 100
        keyframable: true
        keyframe_enabled: root.model.playhead_in_clip
        keyframe_info: root.sample.scale_status
        onCommitted: v => root.model.edit(true, "scale", root.model.scale_from_percent(v))
        onPreviewed: v => root.model.edit(false, "scale", root.model.scale_from_percent(v))
        onSelect_easing: e => root.model.set_keyframe_easing("scale", e, root.model.shown_scale, 0)
        onToggle_keyframe: root.model.toggle_keyframe("scale", root.sample.scale_status.on_keyframe,
                                                  root.model.shown_scale, 0)
    }

    Item {
        objectName: "uniform_scale_row"
        width: root.width
        height: 28

        FieldLabel {
            text: "Uniform scale"
        }

        // Always drawn on: scaling is uniform, there is nothing to switch.
        Rectangle {
            objectName: "uniform_scale_switch"
            x: parent.width - 42
            width: 42
            height: 22
            radius: 11
            opacity: 0.7
            color: "#D4A017"

            Rectangle {
                objectName: "uniform_scale_switch_knob"
                x: 23
                y: 3
                width: 16
                height: 16
                radius: 8
                color: "#F7F7F7"
            }
        }
    }

    // Position is shown in canvas pixels and typed within one canvas size
    // either way, as the visual inspector's sliders offer; a canvas without
    // size takes no typed position rather than storing a division by zero.
    PositionField {
        objectName: "position_field"
        width: root.width
        x_value: root.model.shown_position_x * root.model.canvas_width
        y_value: root.model.shown_position_y * root.model.canvas_height
        x_min: -root.model.canvas_width
        x_max: root.model.canvas_width
        y_min: -root.model.canvas_height
        y_max: root.model.canvas_height
        keyframe_enabled: root.model.playhead_in_clip
        keyframe_info: root.sample.position_status
        onX_edited: v => {
            if (root.model.canvas_width > 0)
                root.model.edit(true, "position_x", v / root.model.canvas_width)
        }
        onY_edited: v => {
            if (root.model.canvas_height > 0)
                root.model.edit(true, "position_y", v / root.model.canvas_height)
        }
        onSelect_easing: e => root.model.set_keyframe_easing("position", e, root.model.shown_position_x,
                                                         root.model.shown_position_y)
        onToggle_keyframe: root.model.toggle_keyframe("position", root.sample.position_status.on_keyframe,
                                                  root.model.shown_position_x, root.model.shown_position_y)
    }

    PositionField {
        objectName: "anchor_field"
        width: root.width
        label: "Anchor"
        x_value: root.model.shown_anchor_x * 100
        y_value: root.model.shown_anchor_y * 100
        x_min: 0
        x_max: 100
        y_min: 0
        y_max: 100
        keyframe_enabled: root.model.playhead_in_clip
        keyframe_info: root.sample.anchor_status
        onX_edited: v => root.model.apply_anchor(true, v / 100, root.model.shown_anchor_y)
        onY_edited: v => root.model.apply_anchor(true, root.model.shown_anchor_x, v / 100)
        onSelect_easing: e => root.model.set_keyframe_easing("anchor", e, root.model.shown_anchor_x, root.model.shown_anchor_y)
        onToggle_keyframe: root.model.toggle_keyframe("anchor", root.sample.anchor_status.on_keyframe,
                                                  root.model.shown_anchor_x, root.model.shown_anchor_y)
    }

    ValueRow {
        objectName: "rotation_row"
        width: root.width
        label: "Plane rotation"
        unit: "deg"
        min: -180
        max: 180
        reset_value: 0
        value: root.model.shown_rotation
        keyframable: true
        keyframe_enabled: root.model.playhead_in_clip
        keyframe_info: root.sample.rotation_status
        onCommitted: v => root.model.edit(true, "rotation", v)
        onPreviewed: v => root.model.edit(false, "rotation", v)
        onSelect_easing: e => root.model.set_keyframe_easing("rotation", e, root.model.shown_rotation, 0)
        onToggle_keyframe: root.model.toggle_keyframe("rotation", root.sample.rotation_status.on_keyframe,
                                                  root.model.shown_rotation, 0)
    }

    // Snapping the caption to the canvas edges is not offered yet: the
    // buttons are drawn dimmed and take no clicks.
    Row {
        objectName: "canvas_align_row"
        height: 28
        spacing: 8
        opacity: 0.55

        Repeater {
            model: [["canvas_left_button", "|<", "#4A4A4A"], ["canvas_center_button", "+", "#10FFFFFF"],
                ["canvas_right_button", ">|", "#10FFFFFF"], ["canvas_top_button", "T", "#10FFFFFF"],
                ["canvas_bottom_button", "B", "#10FFFFFF"]]

            Item {
                id: align_button

                required property var modelData

                width: 32
                height: 28
                opacity: 0.45

                Rectangle {
                    objectName: align_button.modelData[0]
                    width: 32
                    height: 28
                    radius: 3
                    color: align_button.modelData[2]

                    TextLabel {
                        width: 32
                        height: 28
                        text: align_button.modelData[1]
                        color: "#EEF0F4"
                        font.pixelSize: 12
                        font.weight: 500
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }

                    MouseArea {
                        anchors.fill: parent
                        enabled: false
                    }
                }
            }
        }
    }
}
