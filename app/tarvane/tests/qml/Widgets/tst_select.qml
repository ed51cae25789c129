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
}
