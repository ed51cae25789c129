import QtQuick
import Tarvane

// One line of the recent projects: a dark thumbnail with a play glyph, the
// project's name over its full path, and an "Open" hint that shows while the
// pointer is over the row or it has the keys (framed in the accent then). A
// click anywhere on the row reports `clicked`; the list moves the keys
// between rows.
Rectangle {
    id: root

    property string name: ""
    property string path: ""

    signal clicked()

    readonly property bool hovered: area.containsMouse
    readonly property bool lit: root.hovered || root.activeFocus

    height: 52
    radius: 6
    color: root.lit ? "#0AFFFFFF" : "transparent"

    Rectangle {
        objectName: "thumb"
        x: 8
        y: 9
        width: 56
        height: 34
        radius: 3
        color: "#1C1C1C"
        border.width: 1
        border.color: "#14FFFFFF"

        TextLabel {
            width: 56
            height: 34
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#5C6578"
            font.pixelSize: 11
            text: "\u25B6"
        }
    }

    Item {
        id: textColumn

        objectName: "text_column"
        x: 74
        // Takes what the thumbnail, "Open" and the paddings leave, never less
        // than the narrower of its texts' minimum widths.
        width: Math.max(root.width - 94 - openLabel.implicitWidth, 0)
        height: 52

        TextLabel {
            id: nameLabel

            objectName: "name_label"
            y: (52 - (nameLabel.height + 2 + pathLabel.height)) / 2
            width: textColumn.width
            height: implicitHeight
            elide: Text.ElideRight
            text: root.name
        }

        TextLabel {
            id: pathLabel

            objectName: "path_label"
            y: nameLabel.y + nameLabel.height + 2
            width: textColumn.width
            height: implicitHeight
            elide: Text.ElideRight
            color: "#5C6578"
            font.pixelSize: 11
            text: root.path
        }
    }

    TextLabel {
        id: openLabel

        objectName: "open_label"
        x: textColumn.x + textColumn.width + 10
        y: (52 - height) / 2
        width: implicitWidth
        height: implicitHeight
        opacity: root.lit ? 1 : 0
        color: "#D4A017"
        font.pixelSize: 12
        font.weight: 500
        text: "Open"
    }

    Rectangle {
        objectName: "focus_frame"
        visible: root.activeFocus
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.color: "#D4A017"
        border.width: 1
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
