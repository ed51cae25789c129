import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals

// The title bar's line about autosaving, beside the project title: in red
// while autosaving fails (unsaved work is then not protected against a
// crash), in grey once it works again; nothing otherwise. The text comes
// from the worker, which sends it only when the state changes.
TextLabel {
    id: root

    // The room the bar leaves for the line.
    property real available_width: 0

    objectName: "autosave_notice"
    visible: text.length > 0 && root.available_width > 24
    width: Math.min(Math.ceil(implicitWidth), Math.max(0, root.available_width))
    elide: Text.ElideRight
    font.pixelSize: 11
    color: EditorState.autosave_failing ? "#FF6B6B" : "#9AA3B5"
    text: EditorState.autosave_notice

    // The whole line when the bar cuts it short.
    HoverHandler {
        id: hover
    }

    ToolTip {
        visible: hover.hovered && root.truncated
        text: root.text
        font.pixelSize: 13
        font.weight: 400
    }
}
