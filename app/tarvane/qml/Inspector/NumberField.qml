import QtQuick
import Tarvane
import Tarvane.Editor

// A compact numeric entry: a one-letter caption and a right-aligned number
// in a dark box, 92 × 28 unless the host gives it another width. It shows `value` as a whole number and reports a
// typed number through `edited` on Enter or when focus leaves, clamped to
// [min, max] (one too long for a float too); "nan", "inf" and text that is
// no number are refused. It never writes `value`. Only typing is an edit:
// the shown text is rounded, so sending it back untouched would move a
// fractional value to a whole one. Escape drops the typing. Tab reaches the
// entry.
//
// A typed number that was held says so under the field ("Largest is 1920"),
// and refused text says "Not a number", as the inspector's value rows do,
// until the next typing or a few seconds on. The field shows no unit and its
// note names none, which keeps the note within the field's width, clear of
// the note of a field beside it.
Item {
    id: root

    property string label
    property real value: 0
    // The range a typed number is held to.
    property real min: -Infinity
    property real max: Infinity
    // What the note under the field says; empty while there is none.
    property string range_note: ""

    // Set by typing; cleared whenever the entry shows the host's value again.
    property bool entry_edited: false

    signal edited(real value)

    function format_value(x) {
        return UiFormat.format_rounded(x, 0)
    }

    // A number commits, held to the range; anything else is dropped.
    // Either way the entry shows the host's (possibly updated) value again.
    // Untouched text commits nothing and leaves the note as it is, so that
    // leaving the entry right after Enter keeps the note Enter gave.
    function commit_text(text) {
        if (!root.entry_edited) {
            root.show_value()
            return
        }
        const number = UiFormat.read_typed_number(text)
        const held = number === undefined ? undefined
            : Math.fround(Math.min(Math.max(number, root.min), root.max))
        root.show_value()
        root.range_note = UiFormat.typed_number_note(text, held === undefined ? NaN : held, 0, "")
        if (root.range_note !== "")
            range_note_timer.restart()
        if (held !== undefined)
            root.edited(held)
    }

    function show_value() {
        entry.text = root.format_value(root.value)
        root.entry_edited = false
    }

    implicitWidth: 92
    implicitHeight: 28
    height: 28

    // A value from the host replaces whatever is being typed.
    onValueChanged: root.show_value()

    Rectangle {
        id: frame

        objectName: "frame"
        width: root.width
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
            width: root.width
            height: 28
            cursorShape: Qt.IBeamCursor
            onClicked: entry.forceActiveFocus()
        }

        TextInput {
            id: entry

            objectName: "entry"
            x: 24
            width: Math.max(0, root.width - 28)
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

            onTextEdited: {
                root.range_note = ""
                root.entry_edited = true
            }
            onAccepted: root.commit_text(entry.text)
            onActiveFocusChanged: if (!entry.activeFocus) root.commit_text(entry.text)
            Keys.onEscapePressed: root.show_value()
        }
    }

    // In the gap under the field.
    TextLabel {
        objectName: "range_note"
        y: 28
        width: root.width
        height: 14
        visible: root.range_note !== ""
        text: root.range_note
        color: "#D4A017"
        font.pixelSize: 10
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
    }

    Timer {
        id: range_note_timer

        interval: 4000
        onTriggered: root.range_note = ""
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
