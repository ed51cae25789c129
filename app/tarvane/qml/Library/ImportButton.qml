import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals

// The import row at the top of the Media and Audio tabs: one "+  Import"
// button at (8, 8) that asks the application to import a media file. It
// shows no progress; the new item appears when the project is published.
// Tab reaches it, and Space or Return then presses it.
// A row too narrow for the whole button with its margins (the library
// dragged to its least width on a narrow window) shows a square "+" in its
// place, named "Import" by a tooltip and to assistive technology, rather
// than a word cut short.
Item {
    id: root

    readonly property bool compact: root.width < whole.implicitWidth + 48

    implicitWidth: whole.implicitWidth + 48
    implicitHeight: 42
    height: 42

    // The whole caption, measured apart from the one shown.
    TextLabel {
        id: whole

        visible: false
        font.pixelSize: 12
        font.weight: 500
        text: "+  Import"
        Accessible.ignored: true
    }

    Rectangle {
        objectName: "import_button"

        // The press action of assistive technology: a click.
        function accessiblePressAction() {
            EditorState.import_media()
        }

        x: 8
        y: 8
        width: root.compact ? 26 : whole.implicitWidth + 32
        height: 26
        radius: 3
        color: area.containsMouse ? "#14FFFFFF" : "transparent"
        border.width: 1
        border.color: "#22FFFFFF"

        Accessible.role: Accessible.Button
        Accessible.name: "Import"

        ToolTip {
            objectName: "import_tip"
            visible: root.compact && area.containsMouse
            delay: 500
            text: "Import"
        }

        TextLabel {
            id: caption

            objectName: "caption"
            width: parent.width
            height: 26
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: 500
            text: root.compact ? "+" : "+  Import"
            // The button reads out its name itself.
            Accessible.ignored: true
        }

        MouseArea {
            id: area

            anchors.fill: parent
            hoverEnabled: true
            onClicked: EditorState.import_media()
        }

        TabStop {
            onActivated: EditorState.import_media()
        }
    }
}
