import QtQuick
import Tarvane
import Tarvane.Editor

// The cursor delegate reads the input by id.
// qmllint disable unqualified

// "Font size": the slider and a small field that shows the size as a whole
// number. The field follows the clip's size, and the live size while the
// slider previews; Enter sends the typed size and the field then shows the
// clip's size again.
Item {
    id: root

    // The slider's size and the clip's stored size.
    property real size: 8
    property real clip_size: 8

    signal changed_size(real size)
    signal committed_size(real size)
    signal step_down
    signal step_up
    signal size_entered(string text)
    signal size_text_requested(string text)

    // A typed size beyond 8 to 240 is held at that end, and says so under the
    // row, as a text that is no size says "Not a number", until the next
    // typing or a few seconds on.
    property string range_note: ""

    // Notes a typed text whose number lies beyond the sizes, or that is none.
    function note_typed(text) {
        const typed = UiFormat.read_typed_number(text)
        const held = typed === undefined ? NaN : Math.min(Math.max(typed, 8), 240)
        root.range_note = UiFormat.typed_number_note(text, held, 0, "")
        if (root.range_note !== "")
            range_note_timer.restart()
    }

    readonly property alias slider: slider
    readonly property alias input: font_size_input

    // Shows a size as the field writes it, a whole number.
    function show_size(size) {
        font_size_input.text = UiFormat.format_rounded(size, 0)
    }

    height: 28

    onClip_sizeChanged: root.show_size(root.clip_size)
    Component.onCompleted: root.show_size(root.clip_size)

    FieldLabel {
        text: "Font size"
    }

    TextFontSizeSlider {
        id: slider

        objectName: "font_size_slider"
        x: 106
        width: Math.max(root.width - 106 - 10 - 56, 0)
        size: root.size
        onChanged_size: size => root.changed_size(size)
        onCommitted_size: size => root.committed_size(size)
        onStep_down: root.step_down()
        onStep_up: root.step_up()
        onSize_text_requested: text => root.size_text_requested(text)
    }

    Rectangle {
        objectName: "font_size_field"
        x: root.width - 56
        width: 56
        height: 28
        radius: 3
        color: font_size_input.activeFocus ? "#202020" : "#1A1A1A"
        border.color: "#D4A017"
        border.width: font_size_input.activeFocus ? 1 : 0
        clip: true

        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        MouseArea {
            objectName: "font_size_field_touch"
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onClicked: font_size_input.forceActiveFocus()
        }

        TextInput {
            id: font_size_input

            objectName: "font_size_input"
            x: 8
            width: 40
            height: 28
            color: "#EEF0F4"
            selectedTextColor: "#EEF0F4"
            selectionColor: "#54D4A017"
            font.pixelSize: 13
            font.weight: 400
            horizontalAlignment: TextInput.AlignRight
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            cursorDelegate: Rectangle {
                width: 1
                color: "#EEF0F4"
                visible: font_size_input.cursorVisible
            }
            // Enter and leaving the field both send the typed size; the
            // inspector skips a size that is already the clip's.
            onTextEdited: root.range_note = ""
            onAccepted: {
                root.note_typed(font_size_input.text)
                root.size_entered(font_size_input.text)
            }
            // Leaving with a typed size notes it as Enter does; the clip's
            // own size shown again after Enter leaves Enter's note.
            onActiveFocusChanged: {
                if (font_size_input.activeFocus)
                    return
                if (font_size_input.text !== UiFormat.format_rounded(root.clip_size, 0))
                    root.note_typed(font_size_input.text)
                root.size_entered(font_size_input.text)
            }
            // Escape drops the typing and goes no further.
            Keys.onEscapePressed: root.show_size(root.clip_size)
        }
    }

    TextLabel {
        objectName: "font_size_range_note"
        x: 106
        y: 28
        width: root.width - 106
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
}
