import QtQuick
import Tarvane
import Tarvane.Globals

// The import row at the top of the Media and Audio tabs: one "+  Import"
// button at (8, 8) that asks the application to import a media file. It
// shows no progress; the new item appears when the project is published.
Item {
    id: root

    implicitWidth: caption.implicitWidth + 48
    implicitHeight: 42
    height: 42

    Rectangle {
        objectName: "import_button"
        x: 8
        y: 8
        width: caption.implicitWidth + 32
        height: 26
        radius: 3
        color: area.containsMouse ? "#14FFFFFF" : "transparent"
        border.width: 1
        border.color: "#22FFFFFF"

        TextLabel {
            id: caption

            objectName: "caption"
            width: parent.width
            height: 26
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: 500
            text: "+  Import"
        }

        MouseArea {
            id: area

            anchors.fill: parent
            hoverEnabled: true
            onClicked: EditorState.import_media()
        }
    }
}
