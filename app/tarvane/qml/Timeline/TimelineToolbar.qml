import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The strip of tool buttons above the timeline: edit commands, the time
// read-out in the free middle, the mode toggles, and the zoom controls with
// a logarithmic slider. It keeps no state: every look follows the globals.
// Laid out as one row from x 10 with 4 between elements; only the read-out's
// slot grows. On a toolbar too narrow for the whole row, the controls from
// its right end on that do not fit leave the row for a menu behind a "»"
// button at the right edge, where they keep their names, states and keys.
Item {
    id: root

    height: 40

    // The row's controls in order, each gap going with the control after it;
    // the last ones move into the overflow menu first. The read-out stays.
    readonly property var units: [undo_button, redo_button, split_button, marker_button, delete_button, tool_buttons,
        loop_button, magnet_button, snap_button, link_button, unlink_button, fit_button, zoom_out_button,
        zoom_slider, zoom_in_button]
    readonly property var gapped: [split_button, tool_buttons, fit_button]
    // How many controls, from the start of the row, the row shows.
    readonly property int shown_count: {
        const spans = root.units.map(unit => (unit === tool_buttons ? tool_buttons.full_width : unit.width) + 4
            + (root.gapped.indexOf(unit) >= 0 ? 8 + 4 : 0))
        // The paddings, the read-out with the spacing before it, less the
        // spacing before the first control.
        let length = 20 + readout_slot.text_width + 4 - 4 + spans.reduce((sum, span) => sum + span, 0)
        if (length <= root.width)
            return root.units.length
        length += 4 + overflow_button.width
        let count = root.units.length
        while (count > 0 && length > root.width) {
            --count
            length -= spans[count]
        }
        return count
    }
    readonly property var overflow: root.units.slice(root.shown_count)

    // The slider's position stands for the scale 0.05 × 800^(position / 100),
    // from the widest zoom (below 0, where Fit shows hours) to 100.
    readonly property real zoom_position: TimelineGeometry.zoom_position(TimelineState.zoom)
    readonly property bool split_enabled: {
        root.follow(EditorState.projection_revision, TimelineState.playhead, TimelineState.selected_clip,
                    TimelineState.selected_track)
        return EditorCommands.can_split()
    }
    readonly property bool delete_enabled: TimelineState.selected_clip !== ""
    readonly property bool unlink_enabled: {
        root.follow(EditorState.projection_revision, TimelineState.selected_clips)
        return EditorCommands.has_linked_selection()
    }
    readonly property string time_text: {
        root.follow(EditorState.projection_revision)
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
        + delete_button.width + 8 + 4 * 2 + tool_buttons.full_width + loop_button.width + magnet_button.width
        + snap_button.width + link_button.width + unlink_button.width + fit_button.width + zoom_out_button.width
        + zoom_in_button.width
    implicitWidth: fixed_width + readout_slot.text_width
    // What the shown row takes besides the read-out.
    readonly property real shown_width: {
        if (root.shown_count === root.units.length)
            return root.fixed_width
        let width = 20 + 4 + overflow_button.width
        for (const unit of root.units.slice(0, root.shown_count)) {
            width += (unit === tool_buttons ? tool_buttons.full_width : unit.width) + 4
                + (root.gapped.indexOf(unit) >= 0 ? 8 + 4 : 0)
        }
        return width
    }

    // Reads what a binding follows beside the value it returns (C++ state
    // that a projection rewrites in place, say). A call keeps the reads: the
    // QML compiler drops a read whose value goes unused, and a binding that
    // only names a property would then not follow it.
    function follow(...changes) {
    }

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

    // The overflow menu under its button, or over it where the window ends
    // too soon below.
    function open_overflow_menu() {
        const buttons = []
        for (const unit of root.overflow) {
            if (unit === tool_buttons)
                buttons.push(...tool_buttons.buttons_list)
            else if (unit !== zoom_slider)
                buttons.push(unit)
        }
        const menu = overflowMenuComponent.createObject(root, {
            buttons: buttons,
            with_slider: root.overflow.indexOf(zoom_slider) >= 0
        }) as TimelineToolbarMenu
        if (menu === null) {
            console.warn("TimelineToolbar: the overflow menu could not be created")
            return
        }
        const below = root.mapToItem(null, 0, root.height).y
        const room = root.Window.window ? root.Window.window.height - below : menu.height + 8
        menu.x = root.width - 10 - menu.width
        menu.y = room >= menu.height + 8 ? root.height : -menu.height - 4
        menu.open()
    }

    Component {
        id: overflowMenuComponent

        TimelineToolbarMenu {
            margins: 8
            zoom_position: root.zoom_position // qmllint disable unqualified
            zoom_minimum: TimelineGeometry.min_zoom_position
            onZoom_requested: value => EditorCommands.zoom_to(TimelineGeometry.zoom_scale(value))
        }
    }

    Row {
        x: 10
        y: 8
        height: root.height - 16
        spacing: 4

        ToolbarButton {
            id: undo_button
            objectName: "undo_button"
            visible: root.shown_count > 0
            text: "Undo"
            shortcut: "Ctrl+Z"
            enabled: EditorState.can_undo
            onClicked: EditorCommands.undo()
        }
        ToolbarButton {
            id: redo_button
            objectName: "redo_button"
            visible: root.shown_count > 1
            text: "Redo"
            shortcut: "Ctrl+Shift+Z"
            enabled: EditorState.can_redo
            onClicked: EditorCommands.redo()
        }
        Item {
            objectName: "group_gap"
            visible: root.shown_count > 2
            width: 8
            height: 24
        }
        ToolbarButton {
            id: split_button
            objectName: "split_button"
            visible: root.shown_count > 2
            text: "Split"
            shortcut: "Ctrl+B"
            enabled: root.split_enabled
            onClicked: EditorCommands.split()
        }
        ToolbarButton {
            id: marker_button
            objectName: "marker_button"
            visible: root.shown_count > 3
            text: "Marker"
            shortcut: "M"
            onClicked: EditorCommands.add_marker()
        }
        ToolbarButton {
            id: delete_button
            objectName: "delete_button"
            visible: root.shown_count > 4
            text: "Delete"
            shortcut: "Del"
            enabled: root.delete_enabled
            onClicked: EditorCommands.delete_selection()
        }
        Item {
            objectName: "group_gap"
            visible: root.shown_count > 5
            width: 8
            height: 24
        }
        ToolModeButtons {
            id: tool_buttons
            objectName: "tool_buttons"
            visible: root.shown_count > 5
            height: 24
        }
        Item {
            id: readout_slot
            objectName: "readout_slot"

            readonly property real text_width: Math.ceil(time_readout.implicitWidth)

            // At its text's width, unless even the "»" button alone leaves
            // it less room.
            width: root.shown_count < root.units.length ? Math.max(0, root.width - root.shown_width)
                                                        : Math.max(text_width, root.width - root.fixed_width)
            height: 24
            clip: true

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
            visible: root.shown_count > 6
            text: "Loop"
            shortcut: "Ctrl+L"
            toggle: true
            active: TimelineState.looping
            onClicked: EditorCommands.toggle_loop()
        }
        ToolbarButton {
            id: magnet_button
            objectName: "magnet_button"
            visible: root.shown_count > 7
            text: "Magnet"
            toggle: true
            active: TimelineState.magnet
            onClicked: root.toggle_magnet()
        }
        ToolbarButton {
            id: snap_button
            objectName: "snap_button"
            visible: root.shown_count > 8
            text: "Snap"
            toggle: true
            active: TimelineState.snapping
            onClicked: TimelineState.snapping = !TimelineState.snapping
        }
        ToolbarButton {
            id: link_button
            objectName: "link_button"
            visible: root.shown_count > 9
            text: "Link"
            toggle: true
            active: TimelineState.linkage
            onClicked: root.toggle_linkage()
        }
        ToolbarButton {
            id: unlink_button
            objectName: "unlink_button"
            visible: root.shown_count > 10
            text: "Unlink"
            shortcut: "Ctrl+Shift+L"
            enabled: root.unlink_enabled
            // Tested again at the click, so a click racing a selection change
            // sends nothing; the current clip alone stays selected.
            onClicked: EditorCommands.unlink()
        }
        Item {
            objectName: "group_gap"
            visible: root.shown_count > 11
            width: 8
            height: 24
        }
        ToolbarButton {
            id: fit_button
            objectName: "fit_button"
            visible: root.shown_count > 11
            text: "Fit"
            onClicked: root.fit_timeline()
        }
        ToolbarButton {
            id: zoom_out_button
            objectName: "zoom_out_button"
            visible: root.shown_count > 12
            text: "\u2212"
            title: "Zoom out"
            onClicked: root.zoom_step(-8)
        }
        ValueSlider {
            id: zoom_slider
            objectName: "zoom_slider"
            visible: root.shown_count > 13
            name: "Zoom"
            width: 110
            height: 24
            minimum: TimelineGeometry.min_zoom_position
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
            visible: root.shown_count > 14
            text: "+"
            title: "Zoom in"
            onClicked: root.zoom_step(8)
        }
        ToolbarButton {
            id: overflow_button
            objectName: "overflow_button"
            visible: root.shown_count < root.units.length
            text: "\u00BB"
            title: "More tools"
            onClicked: root.open_overflow_menu()
        }
    }

    DividerLine {
        objectName: "bottom_rule"
        y: root.height - 1
        width: root.width
    }
}
