import QtQuick
import Tarvane

// One row of a popup list: gold on a gold tint while it is the chosen value,
// a faint tint under the pointer or while the list's arrow keys have reached
// it (a stronger gold tint on the chosen value), its shortcut (when it has
// one) at the right in grey. A disabled row is dimmed and takes no click.
Rectangle {
    id: root

    property string text
    property string shortcut
    property bool selected: false
    // Whether the list's arrow keys have reached the row.
    property bool marked: false

    signal chosen

    height: 26
    radius: 3
    color: root.selected ? (root.marked ? "#33D4A017" : "#1FD4A017")
                         : (area.containsMouse || root.marked) && root.enabled ? "#10FFFFFF" : "transparent"

    TextLabel {
        objectName: "row_label"
        x: 8
        width: root.width - 16 - (root.shortcut !== "" ? shortcut_label.implicitWidth + 12 : 0)
        height: 26
        clip: true
        text: root.text
        font.pixelSize: 13
        font.weight: 400
        verticalAlignment: Text.AlignVCenter
        color: root.selected ? "#D4A017" : root.enabled ? "#EEF0F4" : "#5C6578"
    }

    TextLabel {
        id: shortcut_label
        objectName: "row_shortcut"
        visible: root.shortcut !== ""
        x: root.width - 8 - width
        height: 26
        text: root.shortcut
        font.pixelSize: 12
        font.weight: 400
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        color: root.enabled ? "#8A93A6" : "#454C5C"
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.chosen()
    }
}
