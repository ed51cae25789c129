import QtQuick
import Tarvane

// One easing of the ValueMenu's list: gold on a gold tint while it is the
// easing of the keyframe at the playhead, a faint tint under the pointer.
Rectangle {
    id: root

    property string text
    property bool selected: false

    signal chosen

    height: 26
    radius: 3
    color: root.selected ? "#1FD4A017" : area.containsMouse ? "#10FFFFFF" : "transparent"

    TextLabel {
        objectName: "row_label"
        x: 8
        width: root.width - 16
        height: 26
        clip: true
        text: root.text
        font.pixelSize: 13
        font.weight: 400
        verticalAlignment: Text.AlignVCenter
        color: root.selected ? "#D4A017" : "#EEF0F4"
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.chosen()
    }
}
