import QtQuick
import Tarvane
import Tarvane.Globals

// The red "Missing" pill of a tile whose file cannot be found; a click asks
// the application to let the user locate that one file again. Its touch
// area takes every press on the pill, so no drag or menu starts there.
Rectangle {
    id: root

    // The media id of the hosting tile's record at the moment of a click.
    property string media_id: ""

    width: label.implicitWidth + 8
    height: label.implicitHeight + 4
    radius: 3
    color: "#E0C83A3A"

    TextLabel {
        id: label

        x: 4
        y: 2
        font.pixelSize: 12
        font.weight: 500
        text: "Missing"
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                EditorState.relink_file(root.media_id)
        }
    }
}
