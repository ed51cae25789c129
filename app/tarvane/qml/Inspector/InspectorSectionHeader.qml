import QtQuick
import Tarvane

// The 24 px title line of a clip inspector section ("Effects ^"): the title
// at the left, a "reset" text at the right. Neither reacts to the pointer;
// the caret is part of the title.
Item {
    id: root

    property string title

    height: 24

    TextLabel {
        objectName: "title"
        height: 24
        text: root.title
        font.pixelSize: 13
        font.weight: 600
        verticalAlignment: Text.AlignVCenter
    }

    TextLabel {
        objectName: "reset"
        x: root.width - width
        y: (24 - implicitHeight) / 2
        width: implicitWidth + 8
        text: "reset"
        color: "#5C6578"
        font.pixelSize: 11
        font.weight: 400
        horizontalAlignment: Text.AlignRight
    }
}
