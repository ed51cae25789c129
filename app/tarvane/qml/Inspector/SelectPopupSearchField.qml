import QtQuick
import Tarvane

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The search input above a searchable Select's options. It filters nothing
// itself: its text is the field's search text, from which the options'
// supplier derives the list.
Rectangle {
    id: root

    // The Select whose search text this edits.
    property var field: null

    function take_focus() {
        input.forceActiveFocus()
    }

    height: 26
    radius: 3
    color: "#111111"
    border.color: "#D4A017"
    border.width: input.activeFocus ? 1 : 0
    clip: true

    TextInput {
        id: input

        objectName: "search_input"
        x: 8
        width: root.width - 16
        height: 26
        clip: true
        font.pixelSize: 13
        color: "#EEF0F4"
        selectionColor: "#54D4A017"
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        cursorDelegate: Rectangle {
            width: 1
            color: "#EEF0F4"
            visible: input.cursorVisible
        }
        text: root.field ? root.field.search_text : ""
        onTextChanged: if (root.field && root.field.search_text !== input.text) root.field.search_text = input.text
    }

    TextLabel {
        objectName: "placeholder"
        x: 8
        width: root.width - 16
        height: 26
        text: input.text === "" && input.preeditText === "" ? "Search" : ""
        color: "#5C6578"
        font.pixelSize: 13
        font.weight: 400
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
