import QtQuick
import Tarvane
import Tarvane.Editor

// A compact numeric entry: a one-letter caption and a right-aligned number
// in a dark 92 × 28 box. It shows `value` as a whole number and reports a
// typed number through `edited` on Enter or when focus leaves, clamped to
// [min, max]; "nan", "inf" and text that is no number are refused. It never
// writes `value`. Only typing is an edit: the shown text is rounded, so
// sending it back untouched would move a fractional value to a whole one.
// Escape drops the typing. Tab reaches the entry.
Item {
    id: root

    property string label
    property real value: 0
    // The range a typed number is held to.
    property real min: -Infinity
    property real max: Infinity

    // Set by typing; cleared whenever the entry shows the host's value again.
    property bool entry_edited: false

    signal edited(real value)

    function format_value(x) {
        return UiFormat.format_rounded(x, 0)
    }

    // A finite number commits, held to the range; anything else is dropped.
    // Either way the entry shows the host's (possibly updated) value again.
    function commit_text(text) {
        const number = root.entry_edited ? UiFormat.parse_number(text) : undefined
        root.show_value()
        if (number !== undefined && isFinite(number))
            root.edited(Math.fround(Math.min(Math.max(number, root.min), root.max)))
    }

    function show_value() {
        entry.text = root.format_value(root.value)
        root.entry_edited = false
    }

    implicitWidth: 92
    implicitHeight: 28
    width: 92
    height: 28

    // A value from the host replaces whatever is being typed.
    onValueChanged: root.show_value()

    Rectangle {
        id: frame

        objectName: "frame"
        width: 92
        height: 28
        radius: 3
        color: entry.activeFocus ? "#202020" : "#1A1A1A"
        border.color: "#D4A017"
        border.width: entry.activeFocus ? 1 : 0
        clip: true

        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        MouseArea {
            objectName: "touch_area"
            width: 92
            height: 28
            cursorShape: Qt.IBeamCursor
            onClicked: entry.forceActiveFocus()
        }

        TextInput {
            id: entry

            objectName: "entry"
            x: 24
            width: 64
            height: 28
            clip: true
            color: "#EEF0F4"
            selectedTextColor: "#EEF0F4"
            selectionColor: "#54D4A017"
            selectByMouse: true
            activeFocusOnTab: true
            font.pixelSize: 13
            font.weight: 400
            horizontalAlignment: TextInput.AlignRight
            verticalAlignment: TextInput.AlignVCenter
            cursorDelegate: Rectangle {
                width: 1
                color: "#EEF0F4"
                visible: entry.cursorVisible // qmllint disable unqualified
            }
            text: root.format_value(root.value)

            onTextEdited: root.entry_edited = true
            onAccepted: root.commit_text(entry.text)
            onActiveFocusChanged: if (!entry.activeFocus) root.commit_text(entry.text)
            Keys.onEscapePressed: root.show_value()
        }
    }

    TextLabel {
        objectName: "caption"
        x: 8
        width: 16
        height: 28
        text: root.label
        color: "#5C6578"
        font.pixelSize: 12
        font.weight: 500
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
