import QtQuick
import Tarvane

// The dark chip that the timeline's feedback layers float over the lanes,
// for instance a timecode above a dragged clip. It sizes itself to its text
// with 6 on each side and 3 above and below, and takes no input: whatever
// reacts near it belongs to the layer that shows it.
Rectangle {
    id: root

    property alias text: label.text

    width: Math.ceil(label.implicitWidth) + 12
    height: Math.ceil(label.implicitHeight) + 6
    color: "#D0000000"
    radius: 4

    TextLabel {
        id: label
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: Math.ceil(implicitWidth)
        height: Math.ceil(implicitHeight)
        color: "#FFFFFF"
    }
}
