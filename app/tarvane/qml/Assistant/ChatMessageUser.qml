import QtQuick
import Tarvane

// The user's prompt: a dark bubble against the right edge that hugs a short
// text and takes the full width, wrapping, once the text is longer than a line.
Item {
    id: root

    property string text

    implicitHeight: bubble.height

    // Measures the text unwrapped: the width of its widest line. (A wrapping
    // text reports the width of all its lines laid end to end.)
    TextLabel {
        id: natural

        visible: false
        Accessible.ignored: true
        text: root.text
        font: label.font
    }

    Rectangle {
        id: bubble

        objectName: "bubble"
        // The text's natural width plus 10 on each side, at most the row.
        width: Math.min(natural.implicitWidth + 20, root.width)
        height: label.implicitHeight + 16
        x: root.width - width
        radius: 6
        color: "#12161F"

        TextLabel {
            id: label

            x: 10
            y: 8
            width: Math.max(bubble.width - 20, 0)
            text: root.text
            font.pixelSize: 13
            font.weight: 400
            wrapMode: Text.Wrap
        }
    }
}
