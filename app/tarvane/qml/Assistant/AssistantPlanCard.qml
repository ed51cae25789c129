import QtQuick
import Tarvane
import Tarvane.Globals

// The pending plan of a previewed prompt: how many edits, one line each, and
// Apply / Discard. The card only forwards the decision; it goes away when the
// application clears the pending plan.
Rectangle {
    id: root

    readonly property int edit_count: AssistantState.plan_edits.length

    implicitHeight: column.implicitHeight + 20
    color: "#151A26"
    radius: 6
    border.width: 1
    border.color: "#45D4A017"

    Column {
        id: column

        x: 10
        y: 10
        width: Math.max(root.width - 20, 0)
        spacing: 8

        TextLabel {
            objectName: "count_label"
            width: column.width
            text: root.edit_count === 1 ? "1 planned edit" : root.edit_count + " planned edits"
            font.pixelSize: 12
            font.weight: 500
        }

        Repeater {
            model: AssistantState.plan_edits

            delegate: AssistantPlanEditRow {
                required property string modelData

                width: parent ? parent.width : 0
                summary: modelData
            }
        }

        Row {
            objectName: "button_row"
            spacing: 8

            AssistantTextButton {
                objectName: "apply_button"
                text: "Apply"
                primary: true
                onClicked: AssistantState.apply_plan()
            }
            AssistantTextButton {
                objectName: "discard_button"
                text: "Discard"
                onClicked: AssistantState.discard_plan()
            }
        }
    }
}
