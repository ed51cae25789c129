import QtQuick
import Tarvane

// One row of the assistant conversation. The entry's kind picks one of six
// bodies by exact, case-sensitive comparison; any other kind shows nothing
// and leaves the 4 px padding above and below (an 8 px strip). A new kind
// replaces the body; a new text keeps it.
Item {
    id: root

    // The chat entry shown: { kind, text }.
    property var entry: ({ kind: "", text: "" })
    // The applied body offers its Undo button; the row decides.
    property bool undoable: false
    readonly property string entry_kind: (root.entry && typeof root.entry.kind === "string") ? root.entry.kind : ""
    readonly property string entry_text: (root.entry && typeof root.entry.text === "string") ? root.entry.text : ""

    signal undo()

    implicitHeight: (body_slot.active ? body_slot.height : 0) + 8

    Loader {
        id: body_slot

        y: 4
        width: root.width
        active: sourceComponent !== null
        visible: active
        asynchronous: false
        sourceComponent: {
            switch (root.entry_kind) {
            case "user": return user_body
            case "assistant": return assistant_body
            case "action": return action_body
            case "status": return status_body
            case "applied": return applied_body
            case "error": return error_body
            default: return null
            }
        }

        Binding {
            target: body_slot.item
            property: "text"
            value: root.entry_text
            when: body_slot.item !== null
        }
        // Aimed at the applied body alone, the one that has the property: a
        // Binding aimed at whichever body is loaded complains of every other.
        Binding {
            target: body_slot.item !== null && body_slot.item.objectName === "ChatMessageApplied" ? body_slot.item : null
            property: "undoable"
            value: root.undoable
        }
        Connections {
            target: body_slot.item
            ignoreUnknownSignals: true

            function onUndo() {
                root.undo()
            }
        }
    }

    Component {
        id: user_body

        ChatMessageUser { objectName: "ChatMessageUser" }
    }
    Component {
        id: assistant_body

        ChatMessageAssistant { objectName: "ChatMessageAssistant" }
    }
    Component {
        id: action_body

        ChatMessageAction { objectName: "ChatMessageAction" }
    }
    Component {
        id: status_body

        ChatMessageStatus { objectName: "ChatMessageStatus" }
    }
    Component {
        id: applied_body

        ChatMessageApplied { objectName: "ChatMessageApplied" }
    }
    Component {
        id: error_body

        ChatMessageError { objectName: "ChatMessageError" }
    }
}
