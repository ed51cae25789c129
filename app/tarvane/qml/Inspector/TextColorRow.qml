import QtQuick
import Tarvane

// The "Color" row of a text decoration section (stroke, background or
// shadow): the caption, the colour button with its swatch picker opening
// under it, and free space. The row shows the colour as the clip has it and
// only reports a pick; the inspector stores it in the style.
Item {
    id: root

    property color shown_color
    readonly property ColorWellButton button: color_button

    signal color_picked(color value)

    implicitWidth: 220
    height: 28

    FieldLabel {
        objectName: "caption"
        text: "Color"
    }

    ColorWellButton {
        id: color_button

        objectName: "color_button"
        x: 106
        shown_color: root.shown_color
        onPicked: value => root.color_picked(value)
    }
}
