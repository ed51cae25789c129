import QtQuick
import Tarvane

// One sub-tab of a category header: a 28 px chip with its label; the
// selected chip is highlighted whatever the pointer does. Tab reaches it,
// and Space or Return then clicks it.
Rectangle {
    id: root

    property bool selected: false
    property string label: ""

    signal clicked()

    height: 28
    radius: 3
    color: root.selected ? "#14FFFFFF" : area.containsMouse ? "#0AFFFFFF" : "transparent"

    TextLabel {
        objectName: "label"
        x: 8
        width: root.width - 16
        height: 28
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: root.selected ? "#D4A017" : area.containsMouse ? "#EEF0F4" : "#9AA3B5"
        font.pixelSize: 12
        font.weight: 500
        text: root.label
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }

    TabStop {
        onActivated: root.clicked()
    }
}
