import QtQuick
import Tarvane

// What the recent section shows while there is no recent project: an
// outlined box with two centred lines.
Rectangle {
    id: root

    color: "transparent"
    border.width: 1
    border.color: "#12FFFFFF"
    radius: 8

    TextLabel {
        id: title

        objectName: "empty_state_title"
        y: (root.height - (title.height + 4 + hint.height)) / 2
        width: root.width
        height: implicitHeight
        horizontalAlignment: Text.AlignHCenter
        color: "#9AA3B5"
        text: "No recent projects yet"
    }

    TextLabel {
        id: hint

        objectName: "empty_state_hint"
        y: title.y + title.height + 4
        width: root.width
        height: implicitHeight
        horizontalAlignment: Text.AlignHCenter
        color: "#5C6578"
        font.pixelSize: 11
        text: "Projects you save will show up here for quick access."
    }
}
