import QtQuick
import Tarvane

// The placeholder of a library source the program does not offer yet: a
// faint circle with a tinted icon, a title and a wrapped description,
// centred as one group in the card's area (from the top padding when the
// area is too low). It has no interaction.
Item {
    id: root

    // Icon paths, as LibraryIcon takes them.
    property var icon: []
    property string title: ""
    property string description: ""

    readonly property real content_height: 84 + titleLabel.height + descriptionLabel.height
    readonly property real group_top: root.height - 48 > root.content_height
                                      ? 24 + (root.height - 48 - root.content_height) / 2 : 24

    implicitHeight: 132 + titleLabel.height + descriptionLabel.height

    Rectangle {
        objectName: "circle"
        x: 24 + (root.width - 48 - 56) / 2
        y: root.group_top
        width: 56
        height: 56
        radius: 28
        color: "#0AFFFFFF"

        LibraryIcon {
            objectName: "icon"
            x: 17
            y: 17
            width: 22
            height: 22
            paths: root.icon
            tint: "#5C6578"
        }
    }

    TextLabel {
        id: titleLabel

        objectName: "title"
        x: 24
        y: root.group_top + 76
        width: root.width - 48
        height: implicitHeight
        horizontalAlignment: Text.AlignHCenter
        font.weight: 600
        text: root.title
    }

    TextLabel {
        id: descriptionLabel

        objectName: "description"
        x: 24
        y: root.group_top + 84 + titleLabel.height
        width: root.width - 48
        height: implicitHeight
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: "#9AA3B5"
        font.pixelSize: 11
        text: root.description
    }
}
