import QtQuick
import Tarvane
import Tarvane.Globals

// One label and value pair of the no-selection body. The label column keeps
// at least 120 px; the value takes the rest and wraps between words, and
// within a word only where the word is wider than the column (a long path),
// so a long value makes its row taller and a short one keeps its words whole.
Item {
    id: root

    property var row_data: ({ label: "", value: "" })

    implicitHeight: Math.max(label_text.implicitHeight, value_text.implicitHeight)
    height: implicitHeight

    TextLabel {
        id: label_text

        objectName: "label_text"
        width: Math.max(120, implicitWidth)
        text: root.row_data.label
        color: "#9AA3B5"
        font.pixelSize: 12
    }

    TextLabel {
        id: value_text

        objectName: "value_text"
        x: label_text.width + 16
        width: Math.max(0, root.width - x)
        text: root.row_data.value
        color: StylePalette.foreground
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    }
}
