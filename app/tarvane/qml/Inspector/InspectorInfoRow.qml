import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals

// One label and value pair of the no-selection body. The label column keeps
// at least 120 px; the value takes the rest and wraps between words, and
// within a word only where the word is wider than the column (a long path),
// so a long value makes its row taller and a short one keeps its words whole.
// A value that is one token (`whole`: a timecode, a size, a rate) never
// breaks: the label column gives it room down to the label's own width, and
// past that it elides. A path (`path`) keeps to one line too, given room in
// the same way and elided in the middle, so that both its start and its
// file's name show; the whole of it shows while the pointer rests on it.
Item {
    id: root

    property var row_data: ({ label: "", value: "" })
    readonly property bool whole: root.row_data.whole === true
    readonly property bool path: root.row_data.path === true

    implicitHeight: Math.max(label_text.implicitHeight, value_text.implicitHeight)
    height: implicitHeight

    TextLabel {
        id: label_text

        objectName: "label_text"
        width: root.whole || root.path
               ? Math.max(implicitWidth, Math.min(120, root.width - 16 - value_text.implicitWidth))
               : Math.max(120, implicitWidth)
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
        wrapMode: root.whole || root.path ? Text.NoWrap : Text.WrapAtWordBoundaryOrAnywhere
        elide: root.path ? Text.ElideMiddle : (root.whole ? Text.ElideRight : Text.ElideNone)

        ToolTip.visible: hover.hovered && value_text.truncated
        ToolTip.delay: 500
        ToolTip.text: root.row_data.value

        HoverHandler {
            id: hover

            enabled: root.path
        }
    }
}
