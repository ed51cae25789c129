import QtQuick
import QtTest
import Tarvane
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "Select"
    width: 300
    height: 360
    visible: true
    when: windowShown

    Rectangle {
        id: stage

        width: 300
        height: 360
        color: "#12161F"
    }

    Component {
        id: selectComponent

        Select {
            x: 20
            y: 20
            width: 200
            options: ["0.5x", "1x", "2x"]
        }
    }

    SignalSpy {
        id: selectedSpy

        signalName: "selected"
    }

    function open_select(props) {
        const field = createTemporaryObject(selectComponent, stage, props)
        verify(field !== null)
        selectedSpy.target = field
        selectedSpy.clear()
        return field
    }

    function test_value_or_placeholder_data() {
        return [
            { tag: "empty value: the placeholder", value: "", placeholder: "Select", text: "Select", color: "#5C6578" },
            { tag: "custom placeholder", value: "", placeholder: "Custom", text: "Custom", color: "#5C6578" },
            { tag: "a value", value: "Inter", placeholder: "Select", text: "Inter", color: "#EEF0F4" },
        ]
    }

    function test_value_or_placeholder(data) {
        const field = open_select({ value: data.value, placeholder: data.placeholder })
        const label = findChild(field, "value_label")
        compare(label.text, data.text)
        compare(label.color, Qt.color(data.color))
        compare(field.height, 28)
    }

    function test_long_value_is_elided_before_the_glyph() {
        const field = open_select({ value: "A font family with a very long name indeed that never fits" })
        const label = findChild(field, "value_label")
        compare(label.width, 168)
        verify(label.truncated)
        compare(findChild(field, "glyph").x, 180)
        Screenshots.save(stage, "Widgets/select_elided")
    }

    function test_choosing_reports_and_leaves_the_value() {
        const field = open_select({ value: "1x" })
        mouseClick(field, 50, 14)
        const popup = field.popup
        verify(popup !== null)
        tryCompare(popup, "opened", true)
        // A second click replaces the list with a new one.
        field.open_popup()
        verify(field.popup !== popup)
        const list = findChild(field.popup.contentItem, "list_area")
        const row = Array.from(list.flickable.contentItem.children).find(child => child.option_text === "2x")
        verify(row !== undefined)
        mouseClick(row, 10, 10)
        compare(selectedSpy.count, 1)
        compare(selectedSpy.signalArguments[0][0], "2x")
        compare(field.popup, null)
        compare(field.value, "1x")
    }

    // Tab reaches the field; Return (or an arrow) opens its list, as a click
    // does; the arrows move from the value over the options, stopping at the
    // ends; Return, Enter or Space choose; Escape closes choosing nothing. The
    // keys come back to the field that had them. `chosen` null is none.
    function test_the_keys_choose_data() {
        const down = Qt.Key_Down
        return [
            { tag: "Tab, Return, Down, Return: the next", by: Qt.Key_Return, keys: [down, Qt.Key_Return], chosen: "2x" },
            { tag: "Tab, Down opens; Down, Enter", by: down, keys: [down, Qt.Key_Enter], chosen: "2x" },
            { tag: "Tab, Space opens; Up, Space: the one before", by: Qt.Key_Space, keys: [Qt.Key_Up, Qt.Key_Space],
              chosen: "0.5x" },
            { tag: "a click, Down, Return", by: "click", keys: [down, Qt.Key_Return], chosen: "2x" },
            { tag: "Down stops at the end", by: Qt.Key_Return, value: "2x", keys: [down, down, Qt.Key_Return],
              chosen: "2x" },
            { tag: "Up stops at the top", by: Qt.Key_Return, keys: [Qt.Key_Up, Qt.Key_Up, Qt.Key_Return],
              chosen: "0.5x" },
            { tag: "no value: Down reaches the first", by: Qt.Key_Return, value: "", keys: [down, Qt.Key_Return],
              chosen: "0.5x" },
            { tag: "Escape chooses nothing", by: Qt.Key_Return, keys: [down, Qt.Key_Escape], chosen: null },
        ]
    }

    function test_the_keys_choose(data) {
        const field = open_select({ value: data.value === undefined ? "1x" : data.value })
        const stop = findChild(field, "select_keys")
        if (data.by === "click") {
            mouseClick(field, 50, 14)
        } else {
            keyClick(Qt.Key_Tab)
            verify(stop.activeFocus, "Tab did not reach the field")
            verify(findChild(stop, "focus_ring").visible)
            keyClick(data.by)
        }
        const popup = field.popup
        verify(popup !== null, "the list did not open")
        tryCompare(popup, "opened", true)
        for (const key of data.keys)
            keyClick(key)
        compare(selectedSpy.count, data.chosen === null ? 0 : 1)
        if (data.chosen !== null)
            compare(selectedSpy.signalArguments[0][0], data.chosen)
        tryCompare(field, "popup", null)
        compare(stop.activeFocus, data.by !== "click")
    }
}
