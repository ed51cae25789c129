import QtQuick
import Tarvane
import Tarvane.Globals

// The timeline's tool modes as one group of toggles, the active one lit:
// Select (V), Roll (R), Slip (Y), Slide (U), Cut (C) and Forward (F), which
// selects a clip and every clip after it.
Row {
    id: root

    readonly property var tools: [
        {"tool": "select", "text": "Select", "key": "V", "name": "Select tool"},
        {"tool": "roll", "text": "Roll", "key": "R", "name": "Roll tool"},
        {"tool": "slip", "text": "Slip", "key": "Y", "name": "Slip tool"},
        {"tool": "slide", "text": "Slide", "key": "U", "name": "Slide tool"},
        {"tool": "cut", "text": "Cut", "key": "C", "name": "Cut tool"},
        {"tool": "forward", "text": "Forward", "key": "F", "name": "Select forward tool"}
    ]

    spacing: 2

    Repeater {
        model: root.tools

        ToolbarButton {
            required property var modelData

            objectName: modelData.tool + "_tool_button"
            text: modelData.text
            toggle: true
            active: TimelineTools.tool === modelData.tool
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.name + " (" + modelData.key + ")"
            Accessible.checkable: true
            Accessible.checked: active
            onClicked: TimelineTools.tool = modelData.tool
        }
    }
}
