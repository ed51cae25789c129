import QtQuick
import Tarvane

// The small rounded pill of the start screen: "Soon" beside a navigation
// entry, the number of recent projects beside their heading. It is as wide as
// its text plus 8 px on each side and as high as its host makes it.
Rectangle {
    id: root

    property string text: ""
    property color text_color: "#5C6578"

    implicitWidth: label.implicitWidth + 16
    width: implicitWidth
    color: "#0FFFFFFF"
    radius: 3

    TextLabel {
        id: label

        objectName: "badge_label"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: implicitWidth
        height: implicitHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.text_color
        font.pixelSize: 11
        text: root.text
    }
}
