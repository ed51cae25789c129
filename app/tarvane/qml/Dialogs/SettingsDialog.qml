import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals

// The Settings dialog: for now a fixed 560 × 420 panel with a notice that
// the settings are still to come. The close glyph, "Done" and Escape (the
// main window's) close it; it reads and writes no setting.
DialogFrame {
    id: root

    function close() {
        AppState.settings_dialog_open = false
    }

    card_width: 560

    DialogHeader {
        title: "Settings"
        onClose_clicked: root.close()
    }

    // Takes the height the header and the footer leave in the 420 panel.
    Item {
        objectName: "body_row"
        Layout.fillWidth: true
        Layout.preferredHeight: 420 - 48 - 26 - 26 - 32

        TextLabel {
            objectName: "body_text"
            anchors.centerIn: parent
            text: "Settings UI coming soon."
            font.pixelSize: 13
            color: "#5C6578"
        }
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
