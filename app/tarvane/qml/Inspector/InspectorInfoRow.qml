import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Editor

// One label and value pair of the no-selection body. The label column keeps
// 120 px where it can; the value takes the rest and wraps between words only,
// so a long value makes its row taller and its words stay whole. Where the
// value's widest word does not fit beside 120 px, the label column gives it
// room down to the label's own width; a word wider still keeps the value to
// one line, elided at its end. A value that is one token or a short state
// (`whole`: a timecode, a size, a rate, "Not saved yet") never breaks: it
// gets room in the same way, and past that it elides. A path (`path`) keeps to one line too, given room in
// the same way and elided in the middle, so that both its start and its
// file's name show. The whole of an elided value shows while the pointer
// rests on it.
Item {
    id: root

    property var row_data: ({ label: "", value: "" })
    readonly property bool whole: root.row_data.whole === true
    readonly property bool path: root.row_data.path === true
    // The width of the value's widest word: the least a wrapped value needs.
    readonly property real widest_word: {
        let widest = 0
        for (const word of String(root.row_data.value).split(/\s+/))
            widest = Math.max(widest, value_metrics.advanceWidth(word))
        return Math.ceil(widest)
    }
    readonly property bool one_line: root.whole || root.path || root.widest_word > value_text.width

    implicitHeight: Math.max(label_text.implicitHeight, value_text.implicitHeight)
    height: implicitHeight

    TextLabel {
        id: label_text

        objectName: "label_text"
        width: Math.max(implicitWidth, Math.min(120, root.width - 16
                                                 - (root.whole || root.path ? value_text.implicitWidth : root.widest_word)))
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
        wrapMode: root.one_line ? Text.NoWrap : Text.WordWrap
        elide: root.path ? Text.ElideMiddle : (root.one_line ? Text.ElideRight : Text.ElideNone)

        ToolTip.visible: hover.hovered && value_text.truncated
        ToolTip.delay: 500
        ToolTip.text: root.row_data.value

        HoverHandler {
            id: hover

            enabled: root.one_line
        }
    }

    FontMetrics {
        id: value_metrics

        font: value_text.font
    }
}
