import QtQuick
import Tarvane

// The summary of one edit the assistant made: small grey text after a thin
// amber bar that runs the full height of the text.
Item {
    id: root

    property string text

    implicitHeight: label.implicitHeight

    Rectangle {
        objectName: "accent_bar"
        width: 2
        height: root.height
        radius: 1
        color: "#D4A017"
    }

    TextLabel {
        id: label

        x: 10
        width: Math.max(root.width - 10, 0)
        height: root.height
        text: root.text
        color: "#9AA3B5"
        font.pixelSize: 11
        font.weight: 400
        wrapMode: Text.Wrap
    }
}
