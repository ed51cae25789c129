import QtQuick
import Tarvane.Globals

// Placeholder until the player itself lands: the panel frame with the
// latest preview frame.
Rectangle {
    id: root

    color: "#1A2030"
    radius: 6

    Text {
        x: 12
        y: 16
        textFormat: Text.PlainText
        color: "#9AA3B5"
        font.pixelSize: 13
        text: "PreviewPlayer"
    }

    FrameView {
        anchors.fill: parent
        anchors.topMargin: 50
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.bottomMargin: 64
    }
}
