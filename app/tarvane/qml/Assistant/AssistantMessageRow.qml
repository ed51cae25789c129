import QtQuick
import Tarvane
import Tarvane.Globals

// One conversation row of the assistant panel: a chat message for one entry
// of the chat model, 10 px in from both panel edges. Only the newest row can
// offer Undo, and only while the applied plan's step is the newest undo step
// (an edit made after it and undone again leaves it the newest), so the
// button takes back that plan and nothing else.
ChatMessage {
    id: root

    required property int index
    required property string kind
    required property string text

    // The conversation column is as wide as the panel.
    x: 10
    width: parent ? Math.max(parent.width - 20, 0) : 0
    entry: ({ kind: root.kind, text: root.text })
    undoable: AssistantState.plan_undoable && root.index === AssistantState.messages.count - 1
        && EditorState.edit_state === AssistantState.plan_state // qmllint disable

    // The button goes at once; the undo itself runs on the editing worker,
    // which still checks that the plan's step is the newest, and the row then
    // says the edits were undone.
    onUndo: {
        AssistantState.plan_undoable = false
        AssistantState.undo_plan()
    }
}
