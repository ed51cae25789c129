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

    // The buttons, for the toolbar's overflow menu: the Row's children but
    // the Repeater (the list follows the children as the Repeater makes them).
    readonly property var buttons_list: {
        const list = []
        for (let i = 0; i < root.children.length; ++i) {
            if (root.children[i] !== buttons)
                list.push(root.children[i])
        }
        return list
    }
    // The group's width with every button shown, which does not change
    // while the toolbar holds the group in its overflow menu.
    readonly property real full_width: root.buttons_list.reduce((sum, button) => sum + button.width, 0)
        + root.spacing * Math.max(0, root.buttons_list.length - 1)

    spacing: 2

    Repeater {
        id: buttons

        model: root.tools

        ToolbarButton {
            required property var modelData

            objectName: modelData.tool + "_tool_button"
            text: modelData.text
            toggle: true
            title: modelData.name
            shortcut: modelData.key
            active: TimelineTools.tool === modelData.tool
            exclusive: true
            onClicked: TimelineTools.tool = modelData.tool
        }
    }
}
