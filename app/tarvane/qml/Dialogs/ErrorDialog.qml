import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals

// Tells the user that an operation failed: a fixed title, the failure text
// the application published, and "OK". A notice that reports no failure
// comes with a title of its own (EditorState.notice_title). The layer above every other one
// shows it while EditorState.error_message is not empty; the text is shown
// as it is (plain text, wrapped, never cut); a message the application
// reports while it shows waits for it to be dismissed (EditorState.report).
// The keys (Escape, Return) are the main window's.
DialogFrame {
    id: root

    function dismiss() {
        EditorState.error_message = ""
    }

    card_width: 440

    TextLabel {
        objectName: "title_label"
        Layout.fillWidth: true
        text: EditorState.notice_title.length > 0 ? EditorState.notice_title : "Something went wrong"
        font.pixelSize: 15
        font.weight: 600
    }

    TextLabel {
        objectName: "message_label"
        Layout.fillWidth: true
        text: EditorState.error_message
        font.pixelSize: 11
        color: "#9AA3B5"
        wrapMode: Text.WordWrap
    }

    Item {
        objectName: "button_row"
        Layout.fillWidth: true
        Layout.preferredHeight: 26

        DialogButton {
            objectName: "ok_button"
            x: parent.width - width
            text: "OK"
            look: "filled"
            onClicked: root.dismiss()
        }
    }
}
