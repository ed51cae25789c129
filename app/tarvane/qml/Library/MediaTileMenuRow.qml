import QtQuick
import Tarvane

// The one entry of a media tile's menu: "Remove from project", tinted while
// the pointer is over it.
Rectangle {
    id: root

    signal clicked()

    width: 176
    height: 28
    radius: 3
    color: area.containsMouse ? "#10FFFFFF" : "transparent"

    TextLabel {
        x: 8
        width: 160
        height: 28
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: "Remove from project"
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
