import QtQuick
import Tarvane.Editor

// One colour of a swatch picker. The colour the picker's owner holds now
// wears a 2 px amber ring (an exact match of all four bytes); a click picks
// the colour.
Rectangle {
    id: root

    property color swatch_color
    property color current_color
    readonly property bool current: UiRecords.same_color(root.swatch_color, root.current_color)

    signal picked(color value)

    width: 24
    height: 24
    radius: 3
    color: root.swatch_color
    border.width: root.current ? 2 : 1
    border.color: root.current ? "#D4A017" : "#24FFFFFF"

    MouseArea {
        objectName: "swatch_touch"
        anchors.fill: parent
        onClicked: root.picked(root.swatch_color)
    }
}
