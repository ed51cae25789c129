import QtQuick
import Tarvane.Globals

// Placeholder until the full-screen preview lands: the latest preview frame
// over the whole content area, and a way back to the editor.
Rectangle {
    id: root

    color: "#1A2030"

    FrameView {
        anchors.fill: parent
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 65
        width: 180
        height: 45
        radius: 6
        color: "#12161F"

        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 12
            text: "Exit full screen"
        }

        MouseArea {
            anchors.fill: parent
            onClicked: AppState.full_screen = false
        }
    }
}
