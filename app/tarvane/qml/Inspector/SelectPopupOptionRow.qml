import QtQuick
import Tarvane

// One option of a Select's list: gold on a gold tint while it equals the
// field's value, a faint tint under the pointer or while the list's arrow
// keys have reached it (a stronger gold tint on the value). To assistive
// technology it is a list item of its text, selected while it is the value,
// chosen by its press action as by a click.
Rectangle {
    id: root

    property string option_text
    property bool selected: false
    // Whether the list's arrow keys have reached the option.
    property bool marked: false

    signal chosen

    Accessible.role: Accessible.ListItem
    Accessible.name: root.option_text
    Accessible.selectable: true
    Accessible.selected: root.selected
    // A list item has no press of its own: the handler gives it one.
    Accessible.onPressAction: root.chosen()

    height: 26
    radius: 3
    border.width: 0
    color: root.selected ? (root.marked ? "#33D4A017" : "#1FD4A017")
                         : area.containsMouse || root.marked ? "#10FFFFFF" : "transparent"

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
        Accessible.ignored: true
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.chosen()
    }
}
