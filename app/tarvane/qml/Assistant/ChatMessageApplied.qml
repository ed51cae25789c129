import QtQuick
import Tarvane

// The report of an applied plan: a short amber line and, while the plan can
// still be taken back from the conversation, an Undo button right after it.
Item {
    id: root

    property string text
    property bool undoable: false

    signal undo()

    // The button keeps its width; the text takes its one-line width when
    // text, gap and button fit, and wraps in what is left otherwise.
    readonly property real button_room: undo_slot.active ? undo_slot.width + 8 : 0

    implicitHeight: Math.max(label.implicitHeight, undo_slot.active ? 26 : 0)

    TextLabel {
        id: label

        width: Math.max(Math.min(implicitWidth, root.width - root.button_room), 0)
        height: root.height
        text: root.text
        color: "#D4A017"
        font.pixelSize: 11
        font.weight: 400
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }

    Loader {
        id: undo_slot

        objectName: "ChatMessageUndoButton"
        active: root.undoable
        visible: active
        asynchronous: false
        x: label.width + 8
        sourceComponent: ChatMessageUndoButton {}

        Connections {
            target: undo_slot.item

            function onClicked() {
                root.undo()
            }
        }
    }
}
