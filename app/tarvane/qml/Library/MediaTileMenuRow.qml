import QtQuick
import Tarvane

// An entry of a media tile's menu ("Remove from project" unless told),
// tinted while the pointer is over it.
Rectangle {
    id: root

    property string text: "Remove from project"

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
        text: root.text
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
