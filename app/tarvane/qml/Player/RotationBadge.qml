import QtQuick
import Tarvane
import Tarvane.Editor

// The angle read-out under the rotation knob while the element is rotated:
// the rotation in whole degrees in a small dark box, centred on the knob's x
// with its top 12 px below the knob's centre.
Rectangle {
    id: root

    property real rotation_degrees: 0
    property real knob_x: 0
    property real knob_y: 0

    // Halves round away from zero; a value that rounds to zero reads "0",
    // never "-0".
    readonly property string text: {
        const digits = UiFormat.format_fixed(root.rotation_degrees, 0)
        return (digits === "-0" ? "0" : digits) + "\u00B0"
    }

    x: root.knob_x - width / 2
    y: root.knob_y + 12
    width: angle.implicitWidth + 12
    height: angle.implicitHeight + 6
    radius: 4
    color: "#B3000000"

    TextLabel {
        id: angle

        objectName: "rotation_text"
        anchors.centerIn: parent
        font.pixelSize: 11
        color: "#FFFFFF"
        text: root.text
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }
}
