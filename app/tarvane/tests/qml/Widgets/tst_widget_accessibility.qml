import QtQuick
import QtTest
import Tarvane
import Tarvane.TestSupport

// What assistive technology hears from the shared widgets and what it can do
// with them, asked through the platform bridge's own interfaces.
TestCase {
    id: testCase

    name: "WidgetAccessibility"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: labelComponent

        TextLabel {}
    }

    Component {
        id: sliderComponent

        ValueSlider {
            width: 200
            height: 20
        }
    }

    Component {
        id: dropdownComponent

        DialogDropdown {
            width: 200
            height: 32
        }
    }

    SignalSpy {
        id: changedSpy

        signalName: "changed"
    }

    function make(component, props) {
        const item = createTemporaryObject(component, testCase, props)
        verify(item !== null)
        return item
    }

    // The element of a slider that assistive technology reads and writes.
    function reader(slider) {
        const element = findChild(slider, "accessible")
        verify(element !== null)
        return element
    }

    function test_a_label_reads_what_it_shows_data() {
        return [
            { tag: "text", text: "Untitled project" },
            { tag: "empty", text: "" },
            { tag: "markup stays text", text: "<b>clip</b>" },
        ]
    }

    function test_a_label_reads_what_it_shows(data) {
        const label = make(labelComponent, { text: data.text })
        compare(AccessibilityProbe.role(label), Accessible.StaticText)
        compare(AccessibilityProbe.text(label, "name"), data.text)
    }

    function test_slider_range_and_step_data() {
        return [
            { tag: "defaults", props: {}, range: { current: 0, minimum: 0, maximum: 100, step: 1 } },
            { tag: "named", props: { name: "Zoom" }, range: { current: 0, minimum: 0, maximum: 100, step: 1 } },
            { tag: "empty range", props: { minimum: 5, maximum: 5 }, range: { current: 5, minimum: 5, maximum: 5, step: 0 } },
            { tag: "reversed range", props: { minimum: 10, maximum: 0 }, range: { current: 10, minimum: 10, maximum: 0, step: -0.1 } },
            { tag: "coarse step", props: { step: 5 }, range: { current: 0, minimum: 0, maximum: 100, step: 1 } },
            { tag: "fine step", props: { step: 0.25 }, range: { current: 0, minimum: 0, maximum: 100, step: 0.25 } },
        ]
    }

    function test_slider_range_and_step(data) {
        const slider = make(sliderComponent, data.props)
        compare(AccessibilityProbe.role(reader(slider)), Accessible.Slider)
        const range = AccessibilityProbe.value(reader(slider))
        compare(range.current, data.range.current)
        compare(range.minimum, data.range.minimum)
        compare(range.maximum, data.range.maximum)
        fuzzyCompare(range.step, data.range.step, 1e-6)
        compare(AccessibilityProbe.text(reader(slider), "name"), data.props.name || "")
        // Each action once.
        compare(AccessibilityProbe.actions(reader(slider)), ["Increase", "Decrease"])
    }

    // Like the arrow keys, a step at the end keeps the value and reports it.
    function test_slider_steps_stop_at_the_end() {
        const slider = make(sliderComponent, { value: 99, step: 5 })
        changedSpy.target = slider
        changedSpy.clear()
        AccessibilityProbe.act(reader(slider), "Increase")
        compare(slider.value, 100)
        compare(changedSpy.count, 1)
        compare(changedSpy.signalArguments[0][0], 100)
        AccessibilityProbe.act(reader(slider), "Increase")
        compare(slider.value, 100)
        compare(changedSpy.count, 2)
        AccessibilityProbe.act(reader(slider), "Decrease")
        compare(slider.value, 95)
        compare(changedSpy.signalArguments[changedSpy.count - 1][0], 95)
        compare(AccessibilityProbe.value(reader(slider)).current, 95)
    }

    function test_slider_set_value_data() {
        return [
            { tag: "within the range", value: 42.5, expect: 42.5, reports: 1 },
            { tag: "beyond the maximum", value: 1000, expect: 100, reports: 1 },
            { tag: "below the minimum", value: -3, expect: 0, reports: 1 },
            { tag: "not a number", value: "many", expect: 0, reports: 0 },
        ]
    }

    function test_slider_set_value(data) {
        const slider = make(sliderComponent, {})
        changedSpy.target = slider
        changedSpy.clear()
        AccessibilityProbe.set_value(reader(slider), data.value)
        compare(slider.value, data.expect)
        compare(changedSpy.count, data.reports)
        // The reader follows the slider again afterwards.
        compare(AccessibilityProbe.value(reader(slider)).current, data.expect)
        slider.value = 7
        compare(AccessibilityProbe.value(reader(slider)).current, 7)
    }

    function test_dropdown_value_data() {
        return [
            { tag: "a row", index: 1, value: "1080p" },
            { tag: "the first row", index: 0, value: "720p" },
            { tag: "index -1", index: -1, value: "" },
            { tag: "past the last row", index: 7, value: "" },
        ]
    }

    // A drop-down is named for what it chooses and reads out its chosen
    // option as its value.
    function test_dropdown_value(data) {
        const field = make(dropdownComponent, { model: ["720p", "1080p", "4K"], name: "Resolution" })
        field.current_index = data.index
        compare(AccessibilityProbe.role(field), Accessible.ComboBox)
        compare(AccessibilityProbe.text(field, "value"), data.value)
        compare(AccessibilityProbe.text(field, "name"), "Resolution")
    }

    // It can be expanded, and is while its list holds the keys; a disabled
    // field says so.
    function test_dropdown_expands_while_its_list_is_open() {
        const field = make(dropdownComponent, { model: ["16:9", "9:16", "1:1"] })
        compare(AccessibilityProbe.state(field).expandable, true)
        compare(AccessibilityProbe.state(field).expanded, false)
        AccessibilityProbe.act(field, "Press")
        tryCompare(field, "list_has_focus", true)
        compare(AccessibilityProbe.state(field).expanded, true)
        field.close_popup()
        findChild(field, "focus_scope").forceActiveFocus()
        tryCompare(field, "list_has_focus", false)
        compare(AccessibilityProbe.state(field).expanded, false)
        compare(AccessibilityProbe.state(field).disabled, false)
        field.enabled = false
        compare(AccessibilityProbe.state(field).disabled, true)
    }

    function test_dropdown_press_opens_the_list() {
        const field = make(dropdownComponent, { model: ["16:9", "9:16", "1:1"] })
        verify(AccessibilityProbe.actions(field).indexOf("Press") >= 0)
        AccessibilityProbe.act(field, "Press")
        verify(field.popup !== null)
        tryCompare(field, "is_open", true)
        field.close_popup()
        tryCompare(field, "is_open", false)
    }
}
