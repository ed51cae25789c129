import QtQuick

// Placeholder until the dialog itself lands: a backdrop over the content
// area that takes every press, with the dialog's name on a centred panel.
Rectangle {
    id: root

    color: "#99000000"

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        anchors.centerIn: parent
        width: 440
        height: 160
        radius: 8
        color: "#1A2030"
        border.color: "#22FFFFFF"

        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: "#9AA3B5"
            font.pixelSize: 13
            text: "CanvasDialog"
        }
    }
}
