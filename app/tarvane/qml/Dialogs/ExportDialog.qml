import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals

// Exports the timeline to an MP4 file: where to save it, the resolution,
// frame rate and quality, then the progress of the running job and how it
// ended. The dialog talks to the export job only through ExportState; the
// choices live in the drop-downs until "Export" reads them. While a job
// runs nothing in the window closes the dialog; after it ended only
// Done/Close (or Escape, the main window's) does, and another export needs a
// fresh dialog. Like every dialog of a project it closes when the project is
// left (which, while a job runs, the user is asked about first).
DialogFrame {
    id: root

    readonly property bool idle: !ExportState.exporting && !ExportState.export_done && !ExportState.export_failed

    readonly property var export_resolution_options: ["Original (canvas)", "2160p (4K)", "1440p", "1080p", "720p", "480p"]
    readonly property var export_resolution_values: [0, 2160, 1440, 1080, 720, 480]
    readonly property var export_frame_rate_options: ["Timeline (project)", "24 fps", "25 fps", "30 fps", "50 fps", "60 fps"]
    readonly property var export_frame_rate_values: [0, 24, 25, 30, 50, 60]
    readonly property var export_quality_options: ["High (CRF 18)", "Medium (CRF 23)", "Low (CRF 28)"]
    readonly property var export_quality_values: [18, 23, 28]

    // The entry of `values` at `index`, 0 outside the list.
    function value_at(values, index) {
        return index >= 0 && index < values.length ? values[index] : 0
    }

    function browse() {
        ExportState.choose_destination()
    }

    function start() {
        ExportState.start_export(ExportState.destination,
                                 root.value_at(root.export_resolution_values, resolution_row.current_index),
                                 root.value_at(root.export_frame_rate_values, frame_rate_row.current_index),
                                 root.value_at(root.export_quality_values, quality_row.current_index))
    }

    function close() {
        ExportState.reset()
        AppState.export_dialog_open = false
    }

    card_width: 480

    // A dialog opened while no job runs starts from a clean slate (the
    // destination stays); one opened during a job shows that job.
    Component.onCompleted: {
        if (!ExportState.exporting)
            ExportState.reset()
    }

    DialogHeader {
        objectName: "header_row"
        title: "Export"
        close_enabled: root.idle
        disabled_opacity: 0.3
        onClose_clicked: root.close()
    }

    RowLayout {
        objectName: "destination_row"
        Layout.fillWidth: true
        spacing: 8

        DialogRowLabel {
            Layout.minimumWidth: 96
            Layout.maximumWidth: 96
            Layout.fillHeight: true
            text: "Save to"
        }

        // The chosen file, as text: it is chosen with Browse…, whose save
        // dialog checks the folder and asks before a file is replaced, so
        // the row offers nothing to type into and does not look as if it did.
        Item {
            objectName: "path_field"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.preferredHeight: 26

            TextLabel {
                objectName: "path_label"
                width: parent.width
                height: 26
                font.pixelSize: 11
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: ExportState.destination.length > 0 ? ExportState.destination : "Choose a destination\u2026"
                color: ExportState.destination.length > 0 ? "#EEF0F4" : "#5C6578"
            }
        }

        DialogButton {
            objectName: "browse_button"
            text: "Browse\u2026"
            enabled: root.idle
            onClicked: root.browse()
        }
    }

    ExportOptionRow {
        id: resolution_row

        objectName: "resolution_row"
        label: "Resolution"
        options: root.export_resolution_options
        dropdown_name: "resolution_dropdown"
        enabled: root.idle
    }

    ExportOptionRow {
        id: frame_rate_row

        objectName: "frame_rate_row"
        label: "Frame rate"
        options: root.export_frame_rate_options
        dropdown_name: "frame_rate_dropdown"
        enabled: root.idle
    }

    ExportOptionRow {
        id: quality_row

        objectName: "quality_row"
        label: "Quality"
        options: root.export_quality_options
        dropdown_name: "quality_dropdown"
        enabled: root.idle
    }

    // The caption clips as SubRip text beside the video, once it is saved.
    RowLayout {
        objectName: "captions_row"
        Layout.fillWidth: true
        spacing: 8

        Item {
            Layout.minimumWidth: 96
            Layout.maximumWidth: 96
        }

        InspectorCheckBox {
            objectName: "captions_box"
            name: "Also save the captions (.srt)"
            enabled: root.idle
            checked: ExportState.write_captions
            onClicked: ExportState.write_captions = !ExportState.write_captions
        }

        TextLabel {
            Layout.fillWidth: true
            font.pixelSize: 12
            text: "Also save the captions (.srt)"
        }
    }

    Loader {
        objectName: "progress_slot"
        Layout.fillWidth: true
        active: ExportState.exporting
        visible: active
        asynchronous: false
        sourceComponent: ExportProgress {}
    }

    Loader {
        objectName: "status_slot"
        Layout.fillWidth: true
        active: ExportState.export_done || ExportState.export_failed
        visible: active
        asynchronous: false
        sourceComponent: ExportStatusLine {}
    }

    // The buttons of the current phase, packed against the right edge.
    // qmllint disable unqualified
    RowLayout {
        objectName: "button_row"
        Layout.fillWidth: true
        Layout.preferredHeight: 26
        spacing: 8

        Item {
            Layout.fillWidth: true
        }

        Loader {
            objectName: "ExportCancelButton"
            active: root.idle
            visible: active
            asynchronous: false
            sourceComponent: DialogButton {
                text: "Cancel"
                onClicked: root.close()
            }
        }

        Loader {
            objectName: "ExportStartButton"
            active: root.idle
            visible: active
            asynchronous: false
            sourceComponent: DialogButton {
                text: "Export"
                look: "filled"
                enabled: ExportState.destination.length > 0
                onClicked: root.start()
            }
        }

        Loader {
            objectName: "ExportAbortButton"
            active: ExportState.exporting
            visible: active
            asynchronous: false
            sourceComponent: DialogButton {
                text: "Cancel export"
                onClicked: ExportState.cancel_export()
            }
        }

        Loader {
            objectName: "ExportOpenButton"
            active: ExportState.export_done
            visible: active
            asynchronous: false
            sourceComponent: DialogButton {
                text: "Open"
                onClicked: ExportState.reveal_export()
            }
        }

        Loader {
            objectName: "ExportDoneButton"
            active: ExportState.export_done || ExportState.export_failed
            visible: active
            asynchronous: false
            sourceComponent: DialogButton {
                text: ExportState.export_done ? "Done" : "Close"
                look: "filled"
                onClicked: root.close()
            }
        }
    }
    // qmllint enable unqualified
}
