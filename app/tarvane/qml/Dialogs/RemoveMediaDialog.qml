import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// Asks before a media item that timeline clips still use is removed from
// the library together with those clips. The media library fills in the
// pending item (AppState.remove_media_*) and raises the flag; "Delete
// anyway" asks the application to remove both as one undoable step. A click
// beside the card, "Cancel" and Escape (the main window's) close it without
// removing anything.
DialogFrame {
    id: root

    readonly property int clip_count: AppState.remove_media_clip_count
    readonly property string clip_count_text: root.clip_count === 1
        ? "1 clip" : UiFormat.format_fixed(root.clip_count, 0) + " clips"
    readonly property string remove_media_message: "\u201C" + AppState.remove_media_name + "\u201D is used by "
        + root.clip_count_text + " on the timeline. Removing it from the library deletes "
        + (root.clip_count === 1 ? "that clip" : "those clips") + " too. You can undo this."

    function cancel() {
        AppState.remove_media_dialog_open = false
    }

    function delete_anyway() {
        EditorState.delete_media(AppState.remove_media_id, true)
        AppState.remove_media_dialog_open = false
    }

    card_width: 440
    onBackdrop_clicked: root.cancel()

    TextLabel {
        objectName: "title_label"
        Layout.fillWidth: true
        text: "Remove media from project?"
        font.pixelSize: 15
        font.weight: 600
    }

    TextLabel {
        objectName: "message_label"
        Layout.fillWidth: true
        text: root.remove_media_message
        font.pixelSize: 11
        color: "#9AA3B5"
        wrapMode: Text.WordWrap
    }

    RowLayout {
        objectName: "button_row"
        Layout.fillWidth: true
        Layout.preferredHeight: 26
        spacing: 8

        Item {
            Layout.fillWidth: true
        }

        DialogButton {
            objectName: "cancel_button"
            text: "Cancel"
            onClicked: root.cancel()
        }

        DialogButton {
            objectName: "delete_button"
            text: "Delete anyway"
            look: "danger"
            onClicked: root.delete_anyway()
        }
    }
}
