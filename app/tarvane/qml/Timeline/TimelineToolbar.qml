import QtQuick
import Tarvane
import Tarvane.Globals

// The strip of tool buttons above the timeline: edit commands, the time
// read-out in the free middle, the mode toggles, and the zoom controls with
// a logarithmic slider. It keeps no state: every look follows the globals.
// Laid out as one row from x 10 with 4 between elements; only the read-out's
// slot grows, and a toolbar too narrow for the row lets it run past its
// right edge rather than shrink anything.
Item {
    id: root

    height: 40

    // The slider's position stands for the scale 0.05 × 800^(position / 100).
    readonly property real zoom_position: TimelineGeometry.zoom_position(TimelineState.zoom)
    readonly property bool split_enabled: {
        EditorState.projection_revision
        TimelineState.playhead
        TimelineState.selected_clip
        TimelineState.selected_track
        return EditorCommands.can_split()
    }
    readonly property bool delete_enabled: TimelineState.selected_clip !== ""
    readonly property bool unlink_enabled: {
        EditorState.projection_revision
        TimelineState.selected_clips
        return EditorCommands.has_linked_selection()
    }
    readonly property string time_text: {
        EditorState.projection_revision
        const timeline = EditorState.project.timeline
        const end = TimeFormat.timeline_end_frame(timeline)
        return TimeFormat.format_timecode(TimelineState.playhead, timeline.fps_num, timeline.fps_den,
                                          timeline.drop_frame)
            + " / " + TimeFormat.format_timecode(end, timeline.fps_num, timeline.fps_den,
                                                 timeline.drop_frame)
    }

    // The row's length with the read-out at its text's width; a wider
    // toolbar gives the read-out the rest.
    readonly property real fixed_width: 20 + 16 * 4 + 8 + 8 + zoom_slider.width
        + undo_button.width + redo_button.width + split_button.width + marker_button.width
        + delete_button.width + 8 + 4 * 2 + tool_buttons.width + loop_button.width + magnet_button.width + snap_button.width
        + link_button.width + unlink_button.width + fit_button.width + zoom_out_button.width
        + zoom_in_button.width
    implicitWidth: fixed_width + readout_slot.text_width

    // Magnet and Link flip the UI flag first, which alone decides the look,
    // then tell the application the new value.
    function toggle_magnet() {
        TimelineState.magnet = !TimelineState.magnet
        EditorState.toggle_magnet(TimelineState.magnet)
    }

    function toggle_linkage() {
        TimelineState.linkage = !TimelineState.linkage
        EditorState.toggle_linkage(TimelineState.linkage)
    }

    // Tested again at the click, so a click racing a selection change sends
    // nothing. The selection stays as it is.
    function unlink_selection() {
        if (!EditorCommands.has_linked_selection())
            return
        EditorState.unlink_selection(TimelineState.selected_clips)
    }

    // The timeline from frame 0 to its end plus 5 % fills the lanes.
    // The scale and the scroll change as one step for the lanes.
    function fit_timeline() {
        TimelineInteraction.rezooming = true
        TimelineState.zoom = TimelineGeometry.fit_scale(
            TimelineInteraction.viewport_width,
            TimeFormat.timeline_end_frame(EditorState.project.timeline))
        TimelineInteraction.scroll_x = 0
        TimelineInteraction.rezooming = false
    }

    function zoom_step(step) {
        EditorCommands.zoom_to(TimelineGeometry.zoom_step_scale(root.zoom_position, step))
    }

    Row {
        x: 10
        y: 8
        height: root.height - 16
        spacing: 4

        ToolbarButton {
            id: undo_button
            objectName: "undo_button"
            text: "Undo"
            enabled: EditorState.can_undo
            onClicked: EditorCommands.undo()
        }
        ToolbarButton {
            id: redo_button
            objectName: "redo_button"
            text: "Redo"
            enabled: EditorState.can_redo
            onClicked: EditorCommands.redo()
        }
        Item {
            objectName: "group_gap"
            width: 8
            height: 24
        }
        ToolbarButton {
            id: split_button
            objectName: "split_button"
            text: "Split"
            enabled: root.split_enabled
            onClicked: EditorCommands.split()
        }
        ToolbarButton {
            id: marker_button
            objectName: "marker_button"
            text: "Marker"
            onClicked: EditorCommands.add_marker()
        }
        ToolbarButton {
            id: delete_button
            objectName: "delete_button"
            text: "Delete"
            enabled: root.delete_enabled
            onClicked: EditorCommands.delete_selection()
        }
        Item {
            objectName: "group_gap"
            width: 8
            height: 24
        }
        ToolModeButtons {
            id: tool_buttons
            objectName: "tool_buttons"
            height: 24
        }
        Item {
            id: readout_slot
            objectName: "readout_slot"

            readonly property real text_width: Math.ceil(time_readout.implicitWidth)

            width: Math.max(text_width, root.width - root.fixed_width)
            height: 24

            TextLabel {
                id: time_readout
                objectName: "time_readout"
                anchors.fill: parent
                mono: true
                font.pixelSize: 11
                color: "#9AA3B5"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: root.time_text
            }
        }
        ToolbarButton {
            id: loop_button
            objectName: "loop_button"
            text: "Loop"
            toggle: true
            active: TimelineState.looping
            onClicked: EditorCommands.toggle_loop()
        }
        ToolbarButton {
            id: magnet_button
            objectName: "magnet_button"
            text: "Magnet"
            toggle: true
            active: TimelineState.magnet
            onClicked: root.toggle_magnet()
        }
        ToolbarButton {
            id: snap_button
            objectName: "snap_button"
            text: "Snap"
            toggle: true
            active: TimelineState.snapping
            onClicked: TimelineState.snapping = !TimelineState.snapping
        }
        ToolbarButton {
            id: link_button
            objectName: "link_button"
            text: "Link"
            toggle: true
            active: TimelineState.linkage
            onClicked: root.toggle_linkage()
        }
        ToolbarButton {
            id: unlink_button
            objectName: "unlink_button"
            text: "Unlink"
            enabled: root.unlink_enabled
            onClicked: root.unlink_selection()
        }
        Item {
            objectName: "group_gap"
            width: 8
            height: 24
        }
        ToolbarButton {
            id: fit_button
            objectName: "fit_button"
            text: "Fit"
            onClicked: root.fit_timeline()
        }
        ToolbarButton {
            id: zoom_out_button
            objectName: "zoom_out_button"
            text: "\u2212"
            onClicked: root.zoom_step(-8)
        }
        ValueSlider {
            id: zoom_slider
            objectName: "zoom_slider"
            name: "Zoom"
            width: 110
            height: 24
            minimum: 0
            maximum: 100
            onChanged: value => EditorCommands.zoom_to(TimelineGeometry.zoom_scale(value))
        }
        // A Binding element rather than a property binding: the slider's own
        // drag assigns `value`, which would cut a plain binding, and the
        // slider would then stop following zoom changes made elsewhere.
        Binding {
            target: zoom_slider
            property: "value"
            value: root.zoom_position
        }
        ToolbarButton {
            id: zoom_in_button
            objectName: "zoom_in_button"
            text: "+"
            onClicked: root.zoom_step(8)
        }
    }

    DividerLine {
        objectName: "bottom_rule"
        y: root.height - 1
        width: root.width
    }
}
