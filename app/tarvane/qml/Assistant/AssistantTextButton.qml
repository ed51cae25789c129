import QtQuick
import Tarvane

// A text button of the assistant panel: 26 high, its label plus 16 on each
// side. The primary look is amber (lighter under the pointer); the quiet look
// is a faint outline that fills faintly under the pointer. Hover changes the
// look at once; there is no pressed or disabled look.
Item {
    id: root

    property string text
    property bool primary: false
    readonly property bool hovered: area.containsMouse

    signal clicked()

    implicitWidth: label.implicitWidth + 32
    implicitHeight: 26
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        objectName: "frame"
        anchors.fill: parent
        radius: 3
        color: root.primary ? (root.hovered ? "#E6B422" : "#D4A017")
                            : (root.hovered ? "#14FFFFFF" : "transparent")
        border.width: root.primary ? 0 : 1
        border.color: "#22FFFFFF"
    }

    TextLabel {
        id: label

        width: root.width
        height: 26
        text: root.text
        color: root.primary ? "#0D0F14" : "#EEF0F4"
        font.pixelSize: 12
        font.weight: 500
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
