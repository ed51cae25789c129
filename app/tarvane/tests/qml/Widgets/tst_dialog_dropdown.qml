import QtQuick
import QtTest
import Tarvane
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "DialogDropdown"
    width: 400
    height: 500
    visible: true
    when: windowShown

    Rectangle {
        id: stage

        width: 400
        height: 500
        color: "#2C2C2C"
    }

    Component {
        id: fieldComponent

        DialogDropdown {
            x: 40
            y: 200
            width: 240
            height: 32
        }
    }

    // What lies around a field in a dialog: it sees the keys the field leaves.
    Component {
        id: escapeCatcher

        FocusScope {
            property int escapes: 0

            width: 300
            height: 100
            Keys.onPressed: event => { if (event.key === Qt.Key_Escape) ++escapes }

            DialogDropdown {
                objectName: "field"
                width: 240
                height: 32
                model: ["a", "b"]
            }
        }
    }

    SignalSpy {
        id: selectedSpy

        signalName: "selected"
    }

    function init() {
        StylePalette.set_platform_appearance(StylePalette.Dark, "#00000000")
    }

    function open_field(props) {
        const field = createTemporaryObject(fieldComponent, stage, props)
        verify(field !== null)
        selectedSpy.target = field
        selectedSpy.clear()
        return field
    }

    function options(n) {
        const list = []
        for (let i = 0; i < n; ++i)
            list.push("Option " + i)
        return list
    }

    function test_empty_model_selects_nothing() {
        const field = open_field({ model: [] })
        compare(field.current_index, 0)
        compare(field.current_value, "")
        findChild(field, "focus_scope").forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(field.current_index, -1)
        keyClick(Qt.Key_Up)
        compare(field.current_index, 0)
        compare(selectedSpy.count, 2)
        compare(selectedSpy.signalArguments[1][0], "")
    }

    function test_keys_at_the_ends_still_report_data() {
        return [
            { tag: "Up on the first row", start: 0, key: Qt.Key_Up, index: 0 },
            { tag: "Down on the last row", start: 2, key: Qt.Key_Down, index: 2 },
            { tag: "Down in the middle", start: 1, key: Qt.Key_Down, index: 2 },
        ]
    }

    function test_keys_at_the_ends_still_report(data) {
        const field = open_field({ model: ["720p", "1080p", "4K"], current_index: data.start })
        findChild(field, "focus_scope").forceActiveFocus()
        keyClick(data.key)
        compare(field.current_index, data.index)
        compare(field.current_value, field.model[data.index])
        compare(selectedSpy.count, 1)
        compare(selectedSpy.signalArguments[0][0], field.model[data.index])
    }

    // A new option list keeps the index where it can and always refreshes
    // the shown text, also when the index itself stays the same.
    function test_a_new_model_keeps_index_and_text_in_step_data() {
        return [
            { tag: "shrinks below the index", before: options(5), index: 4, after: options(2), expect: 1, text: "Option 1" },
            { tag: "same length, new texts", before: ["a", "b", "c"], index: 1, after: ["x", "y", "z"], expect: 1, text: "y" },
            { tag: "grows", before: options(2), index: 1, after: options(4), expect: 1, text: "Option 1" },
            { tag: "becomes empty", before: options(3), index: 2, after: [], expect: 0, text: "" },
            { tag: "fills after Down on an empty list", before: [], index: -1, after: options(3), expect: 0, text: "Option 0" },
        ]
    }

    function test_a_new_model_keeps_index_and_text_in_step(data) {
        const field = open_field({ model: data.before })
        field.current_index = data.index
        field.model = data.after
        compare(field.current_index, data.expect)
        compare(field.current_value, data.text)
        compare(findChild(field, "value_text").text, data.text)
        compare(selectedSpy.count, 0)
    }

    function test_an_open_list_follows_a_new_model() {
        const field = open_field({ model: options(8), current_index: 7 })
        field.show_popup()
        const popup = field.popup
        tryCompare(popup, "opened", true)
        field.model = ["p", "q"]
        compare(popup.height, 88)
        compare(findChild(popup.contentItem, "row_2"), null)
        compare(findChild(findChild(popup.contentItem, "row_1"), "label").text, "q")
        compare(findChild(findChild(popup.contentItem, "row_1"), "indicator").height, 16)
        field.close_popup()
    }

    function test_disabled_field_ignores_everything() {
        const field = open_field({ model: options(3), enabled: false })
        mouseClick(field, 50, 16)
        compare(field.popup, null)
        field.select(2)
        compare(field.current_index, 0)
        compare(selectedSpy.count, 0)
        compare(findChild(field, "focus_ring").visible, false)
        compare(findChild(field, "value_text").color, Qt.color("#5EFFFFFF"))
    }

    function test_wheel_only_while_focused_and_past_two_pixels() {
        const field = open_field({ model: options(3) })
        mouseWheel(field, 50, 16, 0, -120)
        compare(field.current_index, 0)
        findChild(field, "focus_scope").forceActiveFocus()
        mouseWheel(field, 50, 16, 0, -120)
        compare(field.current_index, 1)
        mouseWheel(field, 50, 16, 0, 120)
        compare(field.current_index, 0)
        mouseWheel(field, 50, 16, 0, 2)
        compare(selectedSpy.count, 2)
    }

    function test_escape_on_the_closed_field_passes_on() {
        const outer = createTemporaryObject(escapeCatcher, stage)
        const field = findChild(outer, "field")
        findChild(field, "focus_scope").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(outer.escapes, 1)
    }

    function test_list_scroll_offset_data() {
        return [
            { tag: "7 options, index 6", n: 7, index: 6, offset: -40 },
            { tag: "3 options, index 2", n: 3, index: 2, offset: 0 },
            { tag: "9 options, index 7", n: 9, index: 7, offset: -80 },
        ]
    }

    function test_list_scroll_offset(data) {
        const field = open_field({ model: options(data.n), current_index: data.index })
        compare(field.list_scroll_offset, data.offset)
    }

    function test_the_list_opens_over_the_field() {
        const field = open_field({ model: options(9), current_index: 7 })
        mouseClick(field, 50, 16)
        const popup = field.popup
        verify(popup !== null)
        tryCompare(popup, "opened", true)
        compare(popup.height, 248)
        compare(popup.width, 240)
        compare(popup.y, -4)
        verify(field.list_has_focus)
        verify(field.has_focus)
        verify(findChild(field, "focus_ring").visible)
        const view = findChild(popup.contentItem, "scroll_view")
        compare(view.offset_y, -80)
        verify(findChild(view, "vertical_bar").visible)
        Screenshots.save(stage, "Widgets/dialog_dropdown_open")
        // Opening again leaves one list.
        field.show_popup()
        verify(field.popup !== popup)
        tryCompare(popup, "visible", false)
    }

    // In the open list the arrows only mark an option: Return chooses the
    // one marked, once; Escape chooses nothing.
    function test_list_keys_mark_and_return_chooses() {
        const field = open_field({ model: options(3), current_index: 1 })
        field.show_popup()
        let popup = field.popup
        tryCompare(popup, "opened", true)
        compare(popup.height, 128)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        compare([field.list_index, field.current_index, selectedSpy.count], [0, 1, 0])
        compare(findChild(popup.contentItem, "row_0").visual_state, 1)
        compare(findChild(findChild(popup.contentItem, "row_1"), "indicator").height, 16)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Return)
        compare(field.popup, null)
        compare([field.current_index, field.current_value, selectedSpy.count], [0, "Option 0", 1])

        field.show_popup()
        popup = field.popup
        tryCompare(popup, "opened", true)
        compare(field.list_index, 0)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Escape)
        compare(field.popup, null)
        compare([field.current_index, selectedSpy.count], [0, 1])
    }

    function test_a_row_click_selects_and_closes() {
        const field = open_field({ model: options(3), current_index: 1 })
        field.show_popup()
        const popup = field.popup
        tryCompare(popup, "opened", true)
        // The current row carries the indicator.
        const current = findChild(popup.contentItem, "row_1")
        compare(findChild(current, "indicator").height, 16)
        compare(findChild(findChild(popup.contentItem, "row_0"), "indicator").height, 0)
        mouseClick(current, 20, 20)
        compare(field.current_index, 1)
        compare(selectedSpy.count, 1)
        compare(field.popup, null)
    }
}
