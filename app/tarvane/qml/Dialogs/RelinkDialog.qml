import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals

// Shown when the open project's media files cannot be found: one row per
// missing item (RelinkRow), "Locate folder" to search a folder for all of
// them, and "Later" to leave them missing. Rows of relinked items collapse
// as the application publishes the project again, and once no file is
// missing any more the dialog closes itself. Escape and Return are the main
// window's.
DialogFrame {
    id: root

    // Mirrors the count so that only later changes are acted on: a dialog
    // opened with nothing missing stays until the user closes it.
    readonly property int missing_count: EditorState.missing_media_count

    function close() {
        AppState.relink_dialog_open = false
    }

    card_width: 520
    onMissing_countChanged: {
        if (root.missing_count === 0)
            root.close()
    }

    TextLabel {
        objectName: "title_label"
        Layout.fillWidth: true
        text: "Relink missing media"
        font.pixelSize: 15
        font.weight: 600
    }

    TextLabel {
        objectName: "explanation_label"
        Layout.fillWidth: true
        text: "Some files in this project moved or were deleted. Clips stay on the timeline; "
            + "locate each file to restore its preview and playback."
        font.pixelSize: 11
        color: "#9AA3B5"
        wrapMode: Text.WordWrap
    }

    Column {
        id: list

        objectName: "list_area"
        Layout.fillWidth: true
        Layout.preferredHeight: list.implicitHeight

        Repeater {
            model: EditorState.project.media

            RelinkRow {
                required property var model

                item: model
            }
        }
    }

    RowLayout {
        objectName: "button_row"
        Layout.fillWidth: true
        Layout.preferredHeight: 26
        spacing: 10

        DialogButton {
            objectName: "locate_folder_button"
            text: "Locate folder"
            enabled: EditorState.missing_media_count > 0
            onClicked: EditorState.relink_from_folder()
        }

        Item {
            Layout.fillWidth: true
        }

        DialogButton {
            objectName: "later_button"
            text: "Later"
            onClicked: root.close()
        }
    }
}
