import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The project's canvas: its aspect ratio, its size, the timeline's frame
// rate and its background colour, each applied the moment it is picked (one
// undoable edit per pick; a new rate moves every clip to its nearest frame),
// and the resulting canvas size. There is nothing to confirm
// or cancel: "Done", the close glyph and Escape (the main window's) only
// close the dialog. The preview, the ring on the current swatch and the
// size line follow the project as the application publishes it.
DialogFrame {
    id: root

    readonly property var canvas_ratio_options: ["Auto (match footage)", "16:9 \u00B7 Wide", "9:16 \u00B7 Vertical",
        "1:1 \u00B7 Square", "4:5 \u00B7 Portrait", "21:9 \u00B7 Cinematic"]
    // Each size sets the ratio it has (an index of canvas_ratio_options).
    readonly property var canvas_size_presets: [
        { text: "1920 \u00D7 1080 \u00B7 HD", width: 1920, height: 1080, aspect: 1 },
        { text: "3840 \u00D7 2160 \u00B7 4K", width: 3840, height: 2160, aspect: 1 },
        { text: "1080 \u00D7 1920 \u00B7 Vertical", width: 1080, height: 1920, aspect: 2 },
        { text: "1080 \u00D7 1080 \u00B7 Square", width: 1080, height: 1080, aspect: 3 },
        { text: "1080 \u00D7 1350 \u00B7 Portrait", width: 1080, height: 1350, aspect: 4 }]
    // The timeline rates in the engine's order; the index is what is sent.
    readonly property var canvas_frame_rates: [
        { text: "23.976 fps", num: 24000, den: 1001 }, { text: "24 fps", num: 24, den: 1 },
        { text: "25 fps", num: 25, den: 1 }, { text: "29.97 fps", num: 30000, den: 1001 },
        { text: "30 fps", num: 30, den: 1 }, { text: "50 fps", num: 50, den: 1 },
        { text: "59.94 fps", num: 60000, den: 1001 }, { text: "60 fps", num: 60, den: 1 }]
    readonly property var timeline: EditorState.project.timeline
    readonly property int size_index: root.canvas_size_presets.findIndex(
        p => p.width === Math.round(root.timeline.canvas_width) && p.height === Math.round(root.timeline.canvas_height))
    readonly property int frame_rate_index: root.canvas_frame_rates.findIndex(
        r => r.num * root.timeline.fps_den === r.den * root.timeline.fps_num)
    // A size or a rate that is none of the choices (from the footage, or an
    // older project) is shown as an extra last row.
    readonly property var size_options: root.canvas_size_presets.map(p => p.text).concat(root.size_index < 0
        ? [UiFormat.format_fixed(root.timeline.canvas_width, 0) + " \u00D7 "
           + UiFormat.format_fixed(root.timeline.canvas_height, 0)] : [])
    readonly property var frame_rate_options: root.canvas_frame_rates.map(r => r.text).concat(
        root.frame_rate_index < 0 && root.timeline.fps_den > 0
        ? [String(Number((root.timeline.fps_num / root.timeline.fps_den).toFixed(3))) + " fps"] : [])
    readonly property string canvas_size_text: "Canvas size \u00B7 " + UiFormat.format_fixed(root.timeline.canvas_width, 0)
        + " \u00D7 " + UiFormat.format_fixed(root.timeline.canvas_height, 0)
    // The background picker while it is open, else null.
    readonly property ColorSwatchPopup background_popup: background_button.popup

    function close() {
        AppState.canvas_dialog_open = false
    }

    function apply_ratio() {
        CanvasState.apply_canvas_settings(ratio_dropdown.current_index, root.timeline.background)
    }

    function apply_size(index) {
        if (index < 0 || index >= root.canvas_size_presets.length)
            return
        const preset = root.canvas_size_presets[index]
        ratio_dropdown.current_index = preset.aspect
        CanvasState.apply_canvas_format(preset.aspect, preset.width, preset.height, -1, root.timeline.background)
    }

    function apply_frame_rate(index) {
        if (index < 0 || index >= root.canvas_frame_rates.length)
            return
        CanvasState.apply_canvas_format(root.timeline.aspect, 0, 0, index, root.timeline.background)
    }

    function apply_background(value) {
        CanvasState.apply_canvas_settings(root.timeline.aspect, value)
    }

    function open_background_popup() {
        background_button.open_popup()
    }

    card_width: 480

    // The ratio starts at the project's aspect, once: later changes of the
    // project do not move it.
    Component.onCompleted: ratio_dropdown.current_index = root.timeline.aspect

    DialogHeader {
        objectName: "header_row"
        title: "Canvas"
        onClose_clicked: root.close()
    }

    RowLayout {
        objectName: "ratio_row"
        Layout.fillWidth: true
        spacing: 8

        DialogRowLabel {
            Layout.minimumWidth: 96
            Layout.maximumWidth: 96
            Layout.fillHeight: true
            text: "Ratio"
        }

        DialogDropdown {
            id: ratio_dropdown

            objectName: "ratio_dropdown"
            name: "Ratio"
            Layout.fillWidth: true
            Layout.minimumWidth: 160
            Layout.preferredHeight: Math.max(ratio_dropdown.implicitHeight, 32)
            model: root.canvas_ratio_options
            onSelected: root.apply_ratio()
        }
    }

    RowLayout {
        objectName: "size_row"
        Layout.fillWidth: true
        spacing: 8

        DialogRowLabel {
            Layout.minimumWidth: 96
            Layout.maximumWidth: 96
            Layout.fillHeight: true
            text: "Size"
        }

        DialogDropdown {
            id: size_dropdown

            objectName: "size_dropdown"
            name: "Size"
            Layout.fillWidth: true
            Layout.minimumWidth: 160
            Layout.preferredHeight: Math.max(size_dropdown.implicitHeight, 32)
            model: root.size_options
            onSelected: root.apply_size(size_dropdown.current_index)
        }

        // The project's size, also after a pick or an undo elsewhere.
        Binding {
            target: size_dropdown
            property: "current_index"
            value: root.size_index < 0 ? root.canvas_size_presets.length : root.size_index
        }
    }

    RowLayout {
        objectName: "frame_rate_row"
        Layout.fillWidth: true
        spacing: 8

        DialogRowLabel {
            Layout.minimumWidth: 96
            Layout.maximumWidth: 96
            Layout.fillHeight: true
            text: "Frame rate"
        }

        DialogDropdown {
            id: frame_rate_dropdown

            objectName: "frame_rate_dropdown"
            name: "Frame rate"
            Layout.fillWidth: true
            Layout.minimumWidth: 160
            Layout.preferredHeight: Math.max(frame_rate_dropdown.implicitHeight, 32)
            model: root.frame_rate_options
            onSelected: root.apply_frame_rate(frame_rate_dropdown.current_index)
        }

        Binding {
            target: frame_rate_dropdown
            property: "current_index"
            value: root.frame_rate_index < 0 ? root.canvas_frame_rates.length : root.frame_rate_index
        }
    }

    RowLayout {
        objectName: "background_row"
        Layout.fillWidth: true
        Layout.preferredHeight: 28
        spacing: 8

        DialogRowLabel {
            Layout.minimumWidth: 96
            Layout.maximumWidth: 96
            Layout.fillHeight: true
            text: "Background"
        }

        ColorWellButton {
            id: background_button

            objectName: "background_button"
            Layout.minimumWidth: 104
            Layout.maximumWidth: 104
            Layout.preferredHeight: 28
            shown_color: root.timeline.background
            popup_anchor: background_filler
            onPicked: value => root.apply_background(value)
        }

        Item {
            id: background_filler

            objectName: "background_filler"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    TextLabel {
        objectName: "canvas_size_line"
        Layout.fillWidth: true
        text: root.canvas_size_text
        font.pixelSize: 11
        color: "#5C6578"
    }

    Item {
        objectName: "footer_row"
        Layout.fillWidth: true
        Layout.preferredHeight: 26

        DialogButton {
            objectName: "done_button"
            x: parent.width - width
            text: "Done"
            look: "filled"
            onClicked: root.close()
        }
    }
}
