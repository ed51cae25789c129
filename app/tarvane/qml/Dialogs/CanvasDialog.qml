import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals

// The project's canvas: its aspect ratio and its background colour, each
// applied the moment it is picked (one undoable edit per pick, both values
// always sent), and the resulting canvas size. There is nothing to confirm
// or cancel: "Done", the close glyph and Escape (the main window's) only
// close the dialog. The preview, the ring on the current swatch and the
// size line follow the project as the application publishes it.
DialogFrame {
    id: root

    readonly property var canvas_ratio_options: ["Auto (match footage)", "16:9 \u00B7 Wide", "9:16 \u00B7 Vertical",
        "1:1 \u00B7 Square", "4:5 \u00B7 Portrait", "21:9 \u00B7 Cinematic"]
    readonly property var timeline: EditorState.project.timeline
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
