import QtQuick
import Tarvane

// One option of a Select's list: gold on a gold tint while it equals the
// field's value, a faint tint under the pointer otherwise.
Rectangle {
    id: root

    property string option_text
    property bool selected: false

    signal chosen

    height: 26
    radius: 3
    border.width: 0
    color: root.selected ? "#1FD4A017" : area.containsMouse ? "#10FFFFFF" : "transparent"

    TextLabel {
        objectName: "option_label"
        x: 8
        width: root.width - 16
        height: 26
        text: root.option_text
        font.pixelSize: 13
        font.weight: 400
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: root.selected ? "#D4A017" : "#EEF0F4"
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.chosen()
    }
}
