import QtQuick
import Tarvane
import Tarvane.Editor

// A chip of the title strip (amber unless tinted) carrying a short bold
// text, 3 px of chip on either side of it.
Rectangle {
    id: root

    required property var host
    property alias text: label.text
    property color tint: "#D4A017"

    width: label.implicitWidth + 6
    height: 10
    radius: 2
    color: UiColor.with_alpha(root.tint, root.host.dimmed ? 0.2 : 0.33)

    TextLabel {
        id: label
        objectName: "label"
        x: (root.width - width) / 2
        y: (10 - height) / 2
        opacity: root.host.dimmed ? 0.35 : 1
        font.pixelSize: 8
        font.weight: 700
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
