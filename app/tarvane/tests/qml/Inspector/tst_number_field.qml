import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "NumberField"
    width: 500
    height: 200
    visible: true
    when: windowShown

    // The keys the fields leave to their host, as the window's shortcuts see them.
    property var keys_passed_on: []

    Keys.onPressed: event => testCase.keys_passed_on.push(event.key)

    Component {
        id: fieldComponent

        NumberField {
            label: "X"
        }
    }

    // A host that stores what the field reports.
    Component {
        id: storingComponent

        NumberField {
            label: "L"
            onEdited: v => value = v
        }
    }

    Component {
        id: positionComponent

        PositionField {}
    }

    SignalSpy {
        id: edits

        signalName: "edited"
    }

    function make(component, props) {
        const field = createTemporaryObject(component, testCase, Object.assign({ x: 10, y: 10 }, props))
        verify(field !== null)
        edits.clear()
        edits.target = field
        return field
    }

    function type_and_enter(field, text) {
        mouseClick(findChild(field, "touch_area"), 4, 14)
        const entry = findChild(field, "entry")
        verify(entry.activeFocus)
        entry.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
    }

    function test_shows_the_value_as_a_whole_number_data() {
        return [
            { tag: "half up", value: 2.5, text: "3" },
            { tag: "half down", value: -2.5, text: "-3" },
            { tag: "rounds to zero from below", value: -0.4, text: "0" },
            { tag: "zero", value: 0, text: "0" },
            { tag: "large", value: 20000000, text: "20000000" },
        ]
    }

    function test_shows_the_value_as_a_whole_number(data) {
        const field = make(fieldComponent, { value: data.value })
        compare(findChild(field, "entry").text, data.text)
        compare(field.width, 92)
        compare(field.height, 28)
    }

    // Without a range every finite number passes; with one it is held to it,
    // a number too long for a float too. Text that is no number is refused
    // and says so.
    function test_typed_text_reaches_edited_data() {
        return [
            { tag: "exponent", text: "1e3", edits: [1000] },
            { tag: "letters", text: "abc", edits: [], note: "Not a number" },
            { tag: "leading space", text: " 4", edits: [], note: "Not a number" },
            { tag: "comma", text: "2,5", edits: [], note: "Not a number" },
            { tag: "infinity", text: "inf", edits: [], note: "Not a number" },
            { tag: "not a number", text: "NaN", edits: [], note: "Not a number" },
            { tag: "huge", text: "1e9", edits: [1e9] },
            { tag: "huge, ranged", text: "1e9", range: [-50, 50], edits: [50], note: "Largest is 50" },
            { tag: "400 digits, ranged", text: "9".repeat(400), range: [-50, 50], edits: [50],
              note: "Largest is 50" },
            { tag: "below, ranged", text: "-500", range: [-50, 50], edits: [-50], note: "Smallest is -50" },
            { tag: "inside, ranged", text: "-12", range: [-50, 50], edits: [-12] },
            { tag: "infinity, ranged", text: "-inf", range: [-50, 50], edits: [], note: "Not a number" },
        ]
    }

    function test_typed_text_reaches_edited(data) {
        const range = data.range ? { min: data.range[0], max: data.range[1] } : {}
        const field = make(fieldComponent, Object.assign({ value: 7 }, range))
        type_and_enter(field, data.text)
        compare(edits.signalArguments.map(args => args[0]), data.edits)
        compare(findChild(field, "entry").text, "7")
        compare(findChild(field, "frame").border.width, 1)
        // A number held to the range says so under the field.
        const note = findChild(field, "range_note")
        compare(note.visible, data.note !== undefined)
        compare(note.text, data.note === undefined ? "" : data.note)
    }

    // The note stays when the entry is left after Enter, and goes with the
    // next typing.
    function test_a_held_number_keeps_its_note_until_the_next_typing() {
        const field = make(fieldComponent, { value: 7, min: 0, max: 100 })
        type_and_enter(field, "500")
        const note = findChild(field, "range_note")
        compare(note.text, "Largest is 100")
        testCase.forceActiveFocus()
        verify(note.visible)
        mouseClick(findChild(field, "touch_area"), 4, 14)
        keyClick("1")
        verify(!note.visible)
    }

    function test_a_stored_number_shows_rounded() {
        const field = make(storingComponent, { value: 0 })
        type_and_enter(field, "2.7")
        compare(field.value, Math.fround(2.7))
        compare(findChild(field, "entry").text, "3")
        // Leaving the field untouched sends nothing: the rounded text is
        // not a new value.
        testCase.forceActiveFocus()
        verify(!findChild(field, "entry").activeFocus)
        compare(edits.signalArguments.map(args => args[0]), [Math.fround(2.7)])
        compare(field.value, Math.fround(2.7))
    }

    function test_leaving_sends_only_what_was_typed_data() {
        return [
            { tag: "focus in and out", typed: null, enter: false, edits: [] },
            { tag: "Enter untouched", typed: null, enter: true, edits: [] },
            { tag: "typed then left", typed: "12", enter: false, edits: [12] },
            { tag: "the shown text typed", typed: "4", enter: true, edits: [4] },
        ]
    }

    function test_leaving_sends_only_what_was_typed(data) {
        const field = make(fieldComponent, { value: 4.4 })
        const entry = findChild(field, "entry")
        mouseClick(findChild(field, "touch_area"), 4, 14)
        verify(entry.activeFocus)
        if (data.typed !== null) {
            entry.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const ch of data.typed)
                keyClick(ch)
        }
        if (data.enter)
            keyClick(Qt.Key_Return)
        testCase.forceActiveFocus()
        verify(!entry.activeFocus)
        compare(edits.signalArguments.map(args => args[0]), data.edits)
        compare(entry.text, "4")
    }

    // Escape drops the typing and is not passed on to the window's keys.
    function test_escape_only_cancels_the_entry() {
        const field = make(fieldComponent, { value: 7 })
        const entry = findChild(field, "entry")
        testCase.keys_passed_on = []
        mouseClick(findChild(field, "touch_area"), 4, 14)
        entry.selectAll()
        keyClick("3")
        keyClick(Qt.Key_Escape)
        compare(entry.text, "7")
        compare(testCase.keys_passed_on, [])
        testCase.forceActiveFocus()
        compare(edits.count, 0)
    }

    function test_a_value_from_outside_replaces_typing() {
        const field = make(fieldComponent, { value: 1 })
        const entry = findChild(field, "entry")
        mouseClick(findChild(field, "touch_area"), 4, 14)
        keyClick("9")
        field.value = 5
        compare(entry.text, "5")
    }

    // Below 382 px the strip keeps its 62 px at the right end; the caption
    // gives up width first, down to 64 px, then the fields share the rest.
    function test_the_position_field_lays_out_and_forwards_data() {
        return [
            { tag: "narrow", width: 300, caption_width: 64, fields: [74, 151, 67], menu_x: 238, menu_width: 62 },
            { tag: "inspector's rows", width: 308, caption_width: 64, fields: [74, 155, 71], menu_x: 246,
              menu_width: 62 },
            { tag: "caption gives way", width: 370, caption_width: 84, fields: [94, 196, 92], menu_x: 308,
              menu_width: 62 },
            { tag: "fixed cells", width: 382, caption_width: 96, fields: [106, 208, 92], menu_x: 320,
              menu_width: 62 },
            { tag: "wide", width: 482, caption_width: 96, fields: [106, 208, 92], menu_x: 340, menu_width: 142 },
        ]
    }

    function test_the_position_field_lays_out_and_forwards(data) {
        const row = createTemporaryObject(positionComponent, testCase,
                                          { width: data.width, x_value: 12.4, y_value: -3.6 })
        compare(findChild(row, "caption").text, "Position")
        compare(findChild(row, "caption").width, data.caption_width)
        const x_field = findChild(row, "x_field")
        const y_field = findChild(row, "y_field")
        compare([x_field.x, y_field.x, x_field.width], data.fields)
        compare(y_field.width, x_field.width)
        compare(findChild(x_field, "frame").width, x_field.width)
        compare(findChild(x_field, "entry").text, "12")
        compare(findChild(y_field, "entry").text, "-4")
        const menu = findChild(row, "keyframe_controls")
        compare(menu.x, data.menu_x)
        compare(menu.width, data.menu_width)
        const x_edits = createTemporaryObject(spyComponent, testCase, { target: row, signalName: "x_edited" })
        const y_edits = createTemporaryObject(spyComponent, testCase, { target: row, signalName: "y_edited" })
        type_and_enter(x_field, "40")
        type_and_enter(y_field, "-8")
        // Moving to the Y field sends nothing more for X: the host kept
        // 12.4, and its rounded "12" is not a new value.
        compare(x_edits.signalArguments.map(args => args[0]), [40])
        compare(y_edits.signalArguments.map(args => args[0]), [-8])
    }

    function test_keyframe_jumps_move_the_playhead() {
        const row = createTemporaryObject(positionComponent, testCase,
                                          { width: 400, label: "Anchor", keyframe_enabled: true })
        row.keyframe_info = UiRecords.modified(row.keyframe_info, { prev: 4, next: 90, has_keyframes: true })
        compare(findChild(row, "caption").text, "Anchor")
        TimelineState.playhead = 30
        mouseClick(findChild(row, "next_keyframe"))
        compare(TimelineState.playhead, 90)
        mouseClick(findChild(row, "previous_keyframe"))
        compare(TimelineState.playhead, 4)
        Screenshots.save(row, "Inspector/position_field")
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }
}
