import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "ValueRow"
    width: 500
    height: 300
    visible: true
    when: windowShown

    // The keys the rows leave to their host, as the window's shortcuts see them.
    property var keys_passed_on: []

    Keys.onPressed: event => testCase.keys_passed_on.push(event.key)

    Component {
        id: rowComponent

        ValueRow {
            label: "Scale"
            unit: "%"
        }
    }

    SignalSpy {
        id: previewed

        signalName: "previewed"
    }

    SignalSpy {
        id: committed

        signalName: "committed"
    }

    function make(props) {
        const row = createTemporaryObject(rowComponent, testCase, props)
        verify(row !== null)
        previewed.clear()
        committed.clear()
        previewed.target = row
        committed.target = row
        return row
    }

    function values(spy) {
        return spy.signalArguments.map(args => args[0])
    }

    // A 200 px slider: the row's fixed cells take 208 px.
    function test_a_drag_previews_clamped_values_and_commits_once() {
        const row = make({ width: 408, min: 0, max: 100, value: 0 })
        const slider = findChild(row, "slider")
        compare(slider.width, 200)
        const before = AppState.interaction_count
        mousePress(slider, 100, 14)
        compare(values(previewed), [50])
        mouseMove(slider, 193, 14)
        compare(values(previewed), [50, 100])
        mouseMove(slider, 199, 14)
        mouseMove(slider, 199, 20)
        compare(values(previewed), [50, 100, 100, 100])
        compare(committed.count, 0)
        mouseRelease(slider, 199, 20)
        compare(values(committed), [100])
        compare(AppState.interaction_count, before + 1)
        compare(findChild(row, "entry").text, "100")
        compare(findChild(row, "knob").x, 186)
    }

    function test_a_press_on_the_knob_jumps_nowhere() {
        const row = make({ width: 408, min: 0, max: 100, value: 50 })
        const slider = findChild(row, "slider")
        mouseMove(slider, 100, 14)
        mousePress(slider, 100, 14)
        compare(previewed.count, 0)
        mouseMove(slider, 100 + 18.6, 14)
        compare(values(previewed).map(v => Math.round(v)), [60])
        mouseRelease(slider, 118.6, 14)
    }

    function test_other_buttons_do_nothing() {
        const row = make({ width: 408, min: 0, max: 100, value: 0 })
        const slider = findChild(row, "slider")
        mouseClick(slider, 100, 14, Qt.RightButton)
        mouseClick(slider, 100, 14, Qt.MiddleButton)
        compare(previewed.count, 0)
        compare(committed.count, 0)
    }

    function test_keys_step_and_commit_on_release_data() {
        return [
            { tag: "right to max", value: 0.95, key: Qt.Key_Right, previews: [1], commits: [1] },
            { tag: "left", value: 0.5, key: Qt.Key_Left, previews: [0.4], commits: [0.4] },
            { tag: "home", value: 0.5, key: Qt.Key_Home, previews: [0], commits: [0] },
            { tag: "end at max", value: 1, key: Qt.Key_End, previews: [], commits: [1] },
            { tag: "up is not the row's", value: 0.5, key: Qt.Key_Up, previews: [], commits: [] },
        ]
    }

    function test_keys_step_and_commit_on_release(data) {
        const row = make({ width: 408, min: 0, max: 1, step: 0.1, value: data.value, decimals: 2 })
        findChild(row, "slider_focus").forceActiveFocus()
        keyClick(data.key)
        compare(values(previewed).map(v => Math.fround(v)), data.previews.map(v => Math.fround(v)))
        compare(values(committed).map(v => Math.fround(v)), data.commits.map(v => Math.fround(v)))
    }

    // A typed number is held to the slider's range (here 0 … 100), widened
    // to take a value the row shows beyond it (what Fill or an anchor change
    // set), a number too long for a float too; text that is no number is
    // refused and says so.
    function test_typed_text_commits_within_the_range_data() {
        return [
            { tag: "exponent", text: "5e1", commits: [50] },
            { tag: "the value shown above the range", value: 800, text: "800", commits: [800] },
            { tag: "between the range and the value", value: 800, text: "500", commits: [500] },
            { tag: "above the value shown", value: 800, text: "900", commits: [800], note: "Largest is 800 %" },
            { tag: "the value shown below the range", value: -7, text: "-7", commits: [-7] },
            { tag: "plus sign", text: "+7", commits: [7] },
            { tag: "leading point", text: ".5", commits: [0.5] },
            { tag: "above the range", text: "1000", commits: [100], note: "Largest is 100 %" },
            { tag: "far above", text: "1e9", commits: [100], note: "Largest is 100 %" },
            { tag: "below the range", text: "-5", commits: [0], note: "Smallest is 0 %" },
            { tag: "beyond a float", text: "1e39", commits: [100], note: "Largest is 100 %" },
            { tag: "400 digits", text: "9".repeat(400), commits: [100], note: "Largest is 100 %" },
            { tag: "400 digits below", text: "-" + "9".repeat(400), commits: [0], note: "Smallest is 0 %" },
            { tag: "not a number", text: "nan", commits: [], note: "Not a number" },
            { tag: "infinity", text: "inf", commits: [], note: "Not a number" },
            { tag: "negative infinity", text: "-infinity", commits: [], note: "Not a number" },
            { tag: "comma", text: "12,5", commits: [], note: "Not a number" },
            { tag: "leading space", text: " 12", commits: [], note: "Not a number" },
            { tag: "unit typed", text: "12%", commits: [], note: "Not a number" },
            // An emptied entry types nothing: it shows the value again.
            { tag: "empty", text: "", commits: [] },
        ]
    }

    function test_typed_text_commits_within_the_range(data) {
        const shown = data.value === undefined ? 12 : data.value
        const row = make({ width: 408, min: 0, max: 100, value: shown })
        const entry = findChild(row, "entry")
        mouseClick(findChild(row, "entry_box"))
        verify(entry.activeFocus)
        entry.selectAll()
        keySequence("Backspace")
        for (const ch of data.text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
        compare(values(committed), data.commits)
        // The entry shows the host's value again, valid or not.
        compare(entry.text, String(shown))
        // A held number says so under the row, until the next edit.
        const note = findChild(row, "range_note")
        compare(note.visible, data.note !== undefined)
        compare(note.text, data.note === undefined ? "" : data.note)
        if (data.note !== undefined) {
            mouseDoubleClickSequence(findChild(row, "caption_area"))
            compare(note.visible, false)
        }
    }

    // A held number says so however it was committed: Enter (then leaving
    // the entry, which keeps Enter's note) or leaving the entry alone.
    function test_a_held_number_says_so_however_it_is_committed_data() {
        return [
            { tag: "enter, then leaving", enter: true },
            { tag: "leaving", enter: false },
        ]
    }

    function test_a_held_number_says_so_however_it_is_committed(data) {
        const row = make({ width: 408, min: 0, max: 100, value: 12 })
        const entry = findChild(row, "entry")
        mouseClick(findChild(row, "entry_box"))
        entry.selectAll()
        keySequence("Backspace")
        for (const ch of "999")
            keyClick(ch)
        if (data.enter)
            keyClick(Qt.Key_Return)
        testCase.forceActiveFocus()
        verify(!entry.activeFocus)
        compare(values(committed), [100])
        const note = findChild(row, "range_note")
        verify(note.visible)
        compare(note.text, "Largest is 100 %")
    }

    // The entry shows the value rounded; only what the user typed may go
    // back, or a 0.25 s fade shown as "0.3" would become 0.3 s.
    function test_the_entry_commits_only_typed_text_data() {
        return [
            { tag: "untouched, focus leaves", typed: "", key: -1, commits: [] },
            { tag: "untouched, enter", typed: "", key: Qt.Key_Return, commits: [] },
            { tag: "typed, focus leaves", typed: "0.4", key: -1, commits: [0.4] },
            { tag: "typed the shown text", typed: "0.3", key: -1, commits: [0.3] },
            { tag: "typed, enter", typed: "0.4", key: Qt.Key_Return, commits: [0.4] },
        ]
    }

    function test_the_entry_commits_only_typed_text(data) {
        const row = make({ width: 408, min: 0, max: 10, value: 0.25, decimals: 1 })
        const entry = findChild(row, "entry")
        compare(entry.text, "0.3")
        mouseClick(findChild(row, "entry_box"))
        verify(entry.activeFocus)
        if (data.typed !== "") {
            entry.selectAll()
            keySequence("Backspace")
            for (const ch of data.typed)
                keyClick(ch)
        }
        if (data.key >= 0)
            keyClick(data.key)
        findChild(row, "slider_focus").forceActiveFocus()
        compare(values(committed).map(v => Math.fround(v)), data.commits.map(v => Math.fround(v)))
        compare(entry.text, "0.3")
        // A second visit without typing sends nothing more.
        mouseClick(findChild(row, "entry_box"))
        findChild(row, "slider_focus").forceActiveFocus()
        compare(committed.count, data.commits.length)
    }

    // Escape drops the typing and goes no further: the window's own Escape
    // (clearing the selection) must not see it.
    function test_escape_only_cancels_the_entry() {
        const row = make({ width: 408, min: 0, max: 100, value: 12 })
        const entry = findChild(row, "entry")
        testCase.keys_passed_on = []
        mouseClick(findChild(row, "entry_box"))
        entry.selectAll()
        keyClick("4")
        keyClick(Qt.Key_Escape)
        compare(entry.text, "12")
        compare(testCase.keys_passed_on, [])
        verify(entry.activeFocus)
        findChild(row, "slider_focus").forceActiveFocus()
        compare(committed.count, 0)
    }

    function test_a_double_click_on_the_caption_commits_the_reset_value() {
        const row = make({ width: 408, min: 0, max: 200, value: 100, reset_value: 100 })
        const before = AppState.interaction_count
        mouseDoubleClickSequence(findChild(row, "caption_area"))
        compare(values(committed), [100])
        compare(previewed.count, 0)
        verify(AppState.interaction_count > before)
    }

    function test_the_value_resynchronises_slider_and_entry() {
        const row = make({ width: 408, min: 0, max: 10, value: 2, decimals: 1 })
        row.value = 12.25
        compare(row.shown_value, 10)
        compare(findChild(row, "entry").text, "12.3")
        compare(findChild(row, "fill").width, 186)
    }

    // A slider drag the engine refuses: the host's value never changed, and
    // the row shows it again once the refusal is counted.
    function test_a_refused_edit_shows_the_hosts_value_again() {
        const row = make({ width: 408, min: 0, max: 100, value: 20 })
        const slider = findChild(row, "slider")
        mousePress(slider, 150, 14)
        mouseRelease(slider, 150, 14)
        compare(values(committed), [75])
        compare(findChild(row, "entry").text, "75")
        verify(TestGlobals.set(EditorState, "refused_edits", EditorState.refused_edits + 1))
        compare(row.shown_value, 20)
        compare(findChild(row, "entry").text, "20")
        fuzzyCompare(findChild(row, "knob").x, 37.2, 0.01)
    }

    // The slider takes the spare width, and in a narrow row the caption gives
    // up width down to what its text needs, so that the rail shows beside the
    // strip.
    function test_the_slider_takes_the_spare_width_data() {
        return [
            { tag: "330 with strip", width: 330, keyframable: true, caption: 96, slider: 50, strip: 62 },
            { tag: "380 with strip", width: 380, keyframable: true, caption: 96, slider: 100, strip: 62 },
            { tag: "the inspector's 293", width: 293, keyframable: true, caption: 69, slider: 40, strip: 62 },
            { tag: "280 with strip", width: 280, keyframable: true, caption: 64, slider: 32, strip: 62 },
            { tag: "a long caption keeps its text", width: 293, keyframable: true, label: "Plane rotation",
              caption: -1, slider: -1, strip: 62 },
            { tag: "380 without", width: 380, keyframable: false, caption: 96, slider: 172, strip: 0 },
            { tag: "293 without", width: 293, keyframable: false, caption: 96, slider: 85, strip: 0 },
        ]
    }

    function test_the_slider_takes_the_spare_width(data) {
        const row = make({ width: data.width, keyframable: data.keyframable, label: data.label || "Scale" })
        compare(row.implicitWidth, data.keyframable ? 280 : 208)
        const caption = findChild(row, "caption_text")
        const slider = findChild(row, "slider")
        if (data.caption < 0) {
            compare(caption.width, Math.ceil(caption.implicitWidth))
            verify(!caption.truncated)
            compare(slider.width, data.width - 184 - caption.width)
        } else {
            compare(caption.width, data.caption)
            compare(slider.width, data.slider)
        }
        compare(slider.x, caption.width + 10)
        compare(findChild(row, "entry_box").x, slider.x + slider.width + 10)
        // Wherever the slider has room, its rail shows.
        if (slider.width > 14)
            verify(findChild(row, "track").width > 0)
        const branch = findChild(row, "ValueRowMenuBranch")
        compare(branch.item !== null, data.keyframable)
        if (data.keyframable) {
            compare(branch.width, data.strip)
            compare(branch.x + branch.width, data.width)
        }
    }

    // Assistive technology reads the slider's number, range and step, finds
    // each of its two actions once, and every request is an edit: previewed
    // and committed at once, within the range.
    function test_the_slider_speaks_to_assistive_technology_data() {
        return [
            { tag: "set within the range", ask: v => AccessibilityProbe.set_value(v, 150), edits: [150] },
            { tag: "set beyond the maximum", ask: v => AccessibilityProbe.set_value(v, 500), edits: [200] },
            { tag: "increase", ask: v => AccessibilityProbe.act(v, "Increase"), edits: [105] },
            { tag: "decrease", ask: v => AccessibilityProbe.act(v, "Decrease"), edits: [95] },
        ]
    }

    function test_the_slider_speaks_to_assistive_technology(data) {
        const row = make({ width: 408, min: 0, max: 200, step: 5, value: 100 })
        const reader = findChild(row, "accessible")
        compare(AccessibilityProbe.role(reader), Accessible.Slider)
        compare(AccessibilityProbe.text(reader, "name"), "Scale")
        const range = AccessibilityProbe.value(reader)
        compare([range.current, range.minimum, range.maximum, range.step], [100, 0, 200, 2])
        compare(AccessibilityProbe.actions(reader), ["Increase", "Decrease"])
        data.ask(reader)
        compare(values(previewed), data.edits)
        compare(values(committed), data.edits)
        compare(AccessibilityProbe.value(reader).current, data.edits[0])
        // The reader follows the host's value again.
        row.value = 40
        compare(AccessibilityProbe.value(reader).current, 40)
    }

    function test_keyframe_controls_reach_the_row_and_the_playhead() {
        const row = make({ width: 380, keyframable: true, keyframe_enabled: true })
        row.keyframe_info = UiRecords.modified(row.keyframe_info,
            { prev: 0, next: 48, has_keyframes: true, on_keyframe: true, easing: 2 })
        const toggles = createTemporaryObject(spyComponent, testCase, { target: row, signalName: "toggle_keyframe" })
        const easings = createTemporaryObject(spyComponent, testCase, { target: row, signalName: "select_easing" })
        const menu = findChild(row, "ValueRowMenuBranch").item
        TimelineState.playhead = 20
        mouseClick(findChild(menu, "previous_keyframe"))
        compare(TimelineState.playhead, 0)
        mouseClick(findChild(menu, "next_keyframe"))
        compare(TimelineState.playhead, 48)
        mouseClick(findChild(menu, "keyframe_toggle"))
        compare(toggles.count, 1)
        compare(findChild(menu, "ValueMenuBranch").item.color, Qt.color("#D4A017"))
        mouseClick(findChild(menu, "easing_button"))
        const popup = menu.popup
        verify(popup !== null)
        compare(popup.width, 120)
        compare(popup.height, 136)
        compare(popup.y, 32)
        tryCompare(popup, "opened", true)
        Screenshots.save(testCase, "Inspector/value_row_easing_menu")
        const rows = Array.from(popup.contentItem.children).filter(child => child.chosen !== undefined)
        compare(rows.map(r => r.selected), [false, false, true, false])
        mouseClick(rows[3])
        compare(easings.signalArguments[0][0], 3)
        compare(menu.popup, null)
    }

    function test_disabled_controls_ignore_clicks() {
        const row = make({ width: 380, keyframable: true, keyframe_enabled: false })
        row.keyframe_info = UiRecords.modified(row.keyframe_info, { prev: -1, next: -1 })
        const toggles = createTemporaryObject(spyComponent, testCase, { target: row, signalName: "toggle_keyframe" })
        const menu = findChild(row, "ValueRowMenuBranch").item
        TimelineState.playhead = 20
        mouseClick(findChild(menu, "previous_keyframe"))
        mouseClick(findChild(menu, "keyframe_toggle"))
        mouseClick(findChild(menu, "easing_button"))
        compare(TimelineState.playhead, 20)
        compare(toggles.count, 0)
        compare(menu.popup, null)
        compare(findChild(menu, "keyframe_toggle").opacity, 0.4)
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }
}
