import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TimelineToolbar"
    width: 1400
    height: 100
    visible: true
    when: windowShown

    Component {
        id: toolbarComponent
        TimelineToolbar {
            width: 1300
        }
    }

    SignalSpy {
        id: editorSpy
        target: EditorState
        signalName: "invoked"
    }

    SignalSpy {
        id: timelineSpy
        target: TimelineState
        signalName: "invoked"
    }

    // Track "1": clip 10 at 100-200 linked to 20; track "2": clip 20 at
    // 100-200 and clip 21 at 300-350, unlinked.

    // A clip counted in frames of the timeline's 30/1.

    // The spy's invocations as [name, arguments] pairs.
    function calls(spy) {
        const out = []
        for (let i = 0; i < spy.count; ++i)
            out.push([spy.signalArguments[i][0], spy.signalArguments[i][1]])
        return out
    }
    function clip(fields) {
        return Object.assign({start_num: 30, start_den: 1, duration_num: 30, duration_den: 1},
                             fields)
    }
    function init() {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1,
            tracks: [
                {id: "1", kind: 0, clips: [clip({id: "10", start: 100, duration: 100, link: "g"})]},
                {id: "2", kind: 1, clips: [clip({id: "20", start: 100, duration: 100, link: "g"}),
                                           clip({id: "21", start: 300, duration: 50})]}
            ]}}))
        TestGlobals.set(EditorState, "can_undo", false)
        TestGlobals.set(EditorState, "can_redo", false)
        EditorCommands.clear_selection()
        TimelineState.playhead = 0
        TimelineState.zoom = 3
        TimelineState.magnet = false
        TimelineState.linkage = false
        TimelineState.snapping = true
        TimelineState.looping = false
        TimelineInteraction.scroll_x = 0
        TimelineInteraction.viewport_width = 1050
        editorSpy.clear()
        timelineSpy.clear()
    }

    function makeToolbar(properties) {
        const toolbar = createTemporaryObject(toolbarComponent, testCase, properties || {})
        verify(toolbar !== null)
        return toolbar
    }

    function button(toolbar, name) {
        return findChild(toolbar, name)
    }

    function select(clip, track) {
        UiState.set_selection(UiRecords.make_selection({clip: clip, track: track, clips: [clip]}))
    }

    function test_split_needs_the_playhead_strictly_inside_the_selection_data() {
        return [
            {tag: "on the first frame", playhead: 100, enabled: false},
            {tag: "one frame inside", playhead: 101, enabled: true},
            {tag: "on the end frame", playhead: 200, enabled: false},
            {tag: "outside", playhead: 20, enabled: false}
        ]
    }

    function test_split_needs_the_playhead_strictly_inside_the_selection(data) {
        const toolbar = makeToolbar()
        select("10", "1")
        TimelineState.playhead = data.playhead
        const split = button(toolbar, "split_button")
        compare(split.enabled, data.enabled)
        compare(split.opacity, data.enabled ? 1 : 0.35)
        mouseClick(split)
        compare(editorSpy.count, data.enabled ? 1 : 0)
        if (data.enabled)
            compare(calls(editorSpy)[0], ["split_at_playhead", ["10", data.playhead]])
    }

    function test_without_a_selection_delete_and_unlink_do_nothing() {
        const toolbar = makeToolbar()
        TimelineState.playhead = 150
        for (const name of ["delete_button", "unlink_button"]) {
            const b = button(toolbar, name)
            verify(!b.enabled)
            compare(b.opacity, 0.35)
            mouseMove(b, b.width / 2, 12)
            compare(String(b.children[0].color), "#00000000")
            mouseClick(b)
        }
        compare(editorSpy.count, 0)
    }

    // With nothing selected, Split splits what is under the playhead.
    function test_without_a_selection_split_asks_for_the_clips_under_the_playhead() {
        const toolbar = makeToolbar()
        TimelineState.playhead = 150
        const split = button(toolbar, "split_button")
        verify(split.enabled)
        mouseClick(split)
        compare(editorSpy.count, 1)
        compare(calls(editorSpy)[0], ["split_at_playhead", ["", 150]])
    }

    function test_delete_sends_the_selection_and_clears_it() {
        const toolbar = makeToolbar()
        UiState.set_selection(UiRecords.make_selection({clip: "10", track: "1", clips: ["10", "20"]}))
        mouseClick(button(toolbar, "delete_button"))
        compare(calls(editorSpy)[0], ["delete_selection", [["10", "20"]]])
        compare(TimelineState.selected_clips, [])
    }

    // The current clip stays selected alone, so a drag of another right
    // after takes that one alone.
    function test_unlink_needs_a_linked_clip_in_the_selection_and_keeps_the_current_clip() {
        const toolbar = makeToolbar()
        const unlink = button(toolbar, "unlink_button")
        select("21", "2")
        verify(!unlink.enabled)
        UiState.set_selection(UiRecords.make_selection({clip: "20", track: "2", clips: ["10", "20", "21"]}))
        verify(unlink.enabled)
        mouseClick(unlink)
        compare(calls(editorSpy), [["unlink_selection", [["10", "20", "21"]]]])
        compare([TimelineState.selected_track, TimelineState.selected_clip, TimelineState.selected_clips],
                ["2", "20", ["20"]])
    }

    function test_undo_and_redo_follow_the_history() {
        const toolbar = makeToolbar()
        verify(!button(toolbar, "undo_button").enabled)
        TestGlobals.set(EditorState, "can_undo", true)
        verify(button(toolbar, "undo_button").enabled)
        verify(!button(toolbar, "redo_button").enabled)
        mouseClick(button(toolbar, "undo_button"))
        compare(editorSpy.signalArguments[0][0], "undo")
    }

    function test_magnet_and_link_tell_the_application_the_new_value_data() {
        return [
            {tag: "magnet", button: "magnet_button", flag: "magnet", callback: "toggle_magnet"},
            {tag: "link", button: "link_button", flag: "linkage", callback: "toggle_linkage"}
        ]
    }

    function test_magnet_and_link_tell_the_application_the_new_value(data) {
        const toolbar = makeToolbar()
        const b = button(toolbar, data.button)
        mouseClick(b)
        verify(TimelineState[data.flag])
        verify(b.active)
        mouseClick(b)
        verify(!TimelineState[data.flag])
        compare(calls(editorSpy),
                [[data.callback, [true]], [data.callback, [false]]])
    }

    function test_snap_and_loop_stay_in_the_user_interface() {
        const toolbar = makeToolbar()
        mouseClick(button(toolbar, "snap_button"))
        verify(!TimelineState.snapping)
        mouseClick(button(toolbar, "loop_button"))
        verify(TimelineState.looping)
        compare(editorSpy.count, 0)
        compare(timelineSpy.count, 0)
    }

    function test_marker_adds_one_at_the_playhead() {
        const toolbar = makeToolbar()
        TimelineState.playhead = 42
        mouseClick(button(toolbar, "marker_button"))
        compare(calls(timelineSpy)[0], ["add_marker", ["", 42, ""]])
    }

    function test_toggle_look_data() {
        return [
            {tag: "off", on: false, hover: false, fill: "#00000000", border: 0, label: "#eef0f4"},
            {tag: "off hovered", on: false, hover: true, fill: "#14ffffff", border: 0,
             label: "#eef0f4"},
            {tag: "on", on: true, hover: false, fill: "#33d4a017", border: 1, label: "#d4a017"},
            {tag: "on hovered keeps amber", on: true, hover: true, fill: "#33d4a017", border: 1,
             label: "#d4a017"}
        ]
    }

    function test_toggle_look(data) {
        TimelineState.looping = data.on
        const toolbar = makeToolbar()
        const loop = button(toolbar, "loop_button")
        mouseMove(loop, data.hover ? loop.width / 2 : -30, data.hover ? 12 : 40)
        const background = loop.children[0]
        compare(String(background.color), data.fill)
        compare(background.border.width, data.border)
        compare(String(loop.children[1].color), data.label)
        Screenshots.save(toolbar, "Timeline/toolbar_loop_" + data.tag.replace(/ /g, "_"))
    }

    function test_zoom_steps_data() {
        return [
            {tag: "plus at 100 stays", position: 100, button: "zoom_in_button", position_after: 100},
            {tag: "minus at the widest stays", position: -100, button: "zoom_out_button", position_after: -100},
            {tag: "minus at 0 gives -8", position: 0, button: "zoom_out_button", position_after: -8},
            {tag: "96 plus gives 100", position: 96, button: "zoom_in_button", position_after: 100},
            {tag: "50 minus gives 42", position: 50, button: "zoom_out_button", position_after: 42}
        ]
    }

    function test_zoom_steps(data) {
        TimelineState.zoom = TimelineGeometry.zoom_scale(data.position)
        const toolbar = makeToolbar()
        mouseClick(button(toolbar, data.button))
        fuzzyCompare(toolbar.zoom_position, data.position_after, 1e-3)
        fuzzyCompare(TimelineState.zoom, TimelineGeometry.zoom_scale(data.position_after), 1e-4)
    }

    function test_the_slider_follows_the_scale() {
        const toolbar = makeToolbar()
        fuzzyCompare(toolbar.zoom_position, 61.25, 0.01)
        TimelineState.zoom = TimelineGeometry.zoom_scale(50)
        fuzzyCompare(TimelineState.zoom, 1.414, 0.001)
        fuzzyCompare(button(toolbar, "zoom_slider").value, 50, 1e-3)
        // Below 0 too, where Fit takes a long timeline: the thumb is off the
        // slider's left end until the widest zoom.
        TimelineState.zoom = TimelineGeometry.zoom_scale(-60)
        fuzzyCompare(button(toolbar, "zoom_slider").thumb_x, 90 * 40 / 200, 1e-3)
        TimelineState.zoom = TimelineGeometry.zoom_scale(-100)
        compare(button(toolbar, "zoom_slider").thumb_x, 0)
    }

    // A drag on the slider writes its value itself; the slider must still
    // follow a zoom changed afterwards from elsewhere (wheel, Fit, keys).
    function test_the_slider_follows_the_scale_after_a_drag() {
        const toolbar = makeToolbar()
        const slider = button(toolbar, "zoom_slider")
        const thumb = findChild(slider, "thumb")
        const start = slider.value
        mouseDrag(thumb, 10, 10, -30, 0)
        verify(slider.value < start - 1)
        fuzzyCompare(toolbar.zoom_position, slider.value, 1e-3)
        TimelineState.zoom = TimelineGeometry.zoom_scale(80)
        fuzzyCompare(slider.value, 80, 1e-3)
        EditorCommands.zoom_to(TimelineGeometry.zoom_scale(20))
        fuzzyCompare(slider.value, 20, 1e-3)
    }

    function test_fit_data() {
        return [
            // End frame 350: 1050 / (350 × 1.05) = 2.857 px per frame.
            {tag: "fills the viewport", viewport: 1050, tracks: true, scale: 1050 / (350 * 1.05)},
            // 33 minutes at 30 fps: far wider than the slider's 0.
            {tag: "a long timeline fills it too", viewport: 1050, tracks: true, end: 60000,
             scale: 1050 / (60000 * 1.05)},
            {tag: "empty timeline", viewport: 1050, tracks: false, scale: 3},
            {tag: "no viewport", viewport: 0, tracks: true, scale: 3}
        ]
    }

    function test_fit(data) {
        if (!data.tracks)
            TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {fps_num: 30, fps_den: 1}}))
        if (data.end !== undefined)
            TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
                fps_num: 30, fps_den: 1,
                tracks: [{id: "1", kind: 0, clips: [clip({id: "10", start: 0, duration: data.end})]}]}}))
        TimelineInteraction.viewport_width = data.viewport
        TimelineInteraction.scroll_x = -200
        TimelineState.zoom = 10
        const toolbar = makeToolbar()
        mouseClick(button(toolbar, "fit_button"))
        fuzzyCompare(TimelineState.zoom, data.scale, 1e-4)
        compare(TimelineInteraction.scroll_x, 0)
    }

    function test_the_read_out_shows_playhead_and_end() {
        const toolbar = makeToolbar()
        TimelineState.playhead = 95
        const readout = findChild(toolbar, "time_readout")
        compare(readout.text, "00:00:03:05 / 00:00:11:20")
        verify(readout.mono)
    }

    function test_the_row_data() {
        return [
            {tag: "wide", width: 1400}
        ]
    }

    function test_the_row(data) {
        const toolbar = makeToolbar({width: data.width})
        const names = ["undo_button", "redo_button", "split_button", "marker_button",
                       "delete_button", "tool_buttons", "readout_slot", "loop_button", "magnet_button",
                       "snap_button", "link_button", "unlink_button", "fit_button",
                       "zoom_out_button", "zoom_slider", "zoom_in_button"]
        let x = 10
        for (const name of names) {
            const item = button(toolbar, name)
            const at = item.mapToItem(toolbar, 0, 0)
            compare(at.x, x, name)
            compare(at.y, 8, name)
            compare(item.height, 24, name)
            if (name.endsWith("_button") && name !== "tool_buttons") {
                compare(item.width, Math.ceil(item.children[1].implicitWidth) + 16, name)
            }
            x += item.width + 4
            // The gaps after "Redo", "Delete" and "Unlink".
            if (name === "redo_button" || name === "delete_button" || name === "unlink_button")
                x += 8 + 4
        }
        const slot = button(toolbar, "readout_slot")
        const text = findChild(toolbar, "time_readout")
        // The right group ends 10 before the toolbar's right edge.
        compare(x - 4 + 10, 1400)
        verify(slot.width > Math.ceil(text.implicitWidth))
        verify(!button(toolbar, "overflow_button").visible)
        compare(findChild(toolbar, "zoom_slider").width, 110)
        const rule = findChild(toolbar, "bottom_rule")
        compare([rule.y, rule.width, rule.height], [39, data.width, 1])
        compare(button(toolbar, "zoom_out_button").text, "\u2212")
    }

    readonly property var row_controls: ["undo_button", "redo_button", "split_button", "marker_button",
        "delete_button", "tool_buttons", "loop_button", "magnet_button", "snap_button", "link_button",
        "unlink_button", "fit_button", "zoom_out_button", "zoom_slider", "zoom_in_button"]

    function open_overflow(toolbar) {
        mouseClick(button(toolbar, "overflow_button"))
        const menu = findChild(toolbar, "TimelineToolbarMenu")
        verify(menu !== null)
        tryCompare(menu, "opened", true)
        return menu
    }

    // A toolbar narrower than its row (the whole window at 200 % on a 1080p
    // screen, or narrower still) shows the controls from the row's start that
    // fit, each whole, and lists the rest in row order, under their names and
    // keys and dimmed as on the row, in the menu behind "»" at its right end.
    function test_a_narrow_toolbar_puts_what_does_not_fit_in_a_menu_data() {
        return [
            {tag: "200 % on a 1080p screen", width: 944},
            {tag: "half of that", width: 472},
            {tag: "no room beside the read-out", width: 200}
        ]
    }

    function test_a_narrow_toolbar_puts_what_does_not_fit_in_a_menu(data) {
        const toolbar = makeToolbar({width: data.width})
        const shown = row_controls.filter(name => button(toolbar, name).visible)
        const hidden = row_controls.slice(shown.length)
        compare(row_controls.slice(0, shown.length), shown)
        verify(hidden.includes("link_button"), hidden)
        const overflow = button(toolbar, "overflow_button")
        verify(overflow.visible)
        for (const name of shown.concat(["overflow_button"])) {
            const item = button(toolbar, name)
            const at = item.mapToItem(toolbar, 0, 0)
            verify(at.x >= 10 && at.x + item.width <= data.width - 10 + 1e-6,
                   name + " at " + at.x + " + " + item.width)
        }
        if (shown.length > 0)
            compare(overflow.mapToItem(toolbar, 0, 0).x + overflow.width, data.width - 10)
        compare(AccessibilityProbe.role(overflow), Accessible.Button)
        compare(AccessibilityProbe.text(overflow, "name"), "More tools")

        const menu = open_overflow(toolbar)
        const rows = []
        for (const name of hidden) {
            if (name === "tool_buttons")
                rows.push(...button(toolbar, name).buttons_list)
            else if (name !== "zoom_slider")
                rows.push(button(toolbar, name))
        }
        for (const source of rows) {
            const row = findChild(menu.contentItem, "overflow_" + source.objectName)
            verify(row !== null, source.objectName)
            verify(row.visible, source.objectName)
            compare(row.text, source.title)
            compare(row.shortcut, source.shortcut)
            compare(row.enabled, source.enabled, source.objectName)
            compare(AccessibilityProbe.role(row), source.exclusive ? Accessible.RadioButton : Accessible.Button)
            compare(AccessibilityProbe.text(row, "name"), source.title)
            compare(AccessibilityProbe.state(row).disabled, !source.enabled, source.objectName)
        }
        // Row order, top to bottom.
        for (let i = 1; i < rows.length; ++i) {
            verify(findChild(menu.contentItem, "overflow_" + rows[i].objectName).y
                   > findChild(menu.contentItem, "overflow_" + rows[i - 1].objectName).y)
        }
        compare(findChild(menu.contentItem, "overflow_zoom").visible, hidden.includes("zoom_slider"))
        Screenshots.save(toolbar, "Timeline/toolbar_overflow_" + data.width)
        menu.close()
    }

    // Chosen in the menu, a control does what it does on the row, and the
    // menu closes; a dimmed one does nothing; a toggle shows its state.
    function test_a_control_in_the_menu_runs_its_command() {
        const toolbar = makeToolbar({width: 700})
        let menu = open_overflow(toolbar)
        const link = findChild(menu.contentItem, "overflow_link_button")
        verify(!link.selected)
        verify(AccessibilityProbe.state(link).checkable)
        mouseClick(link)
        verify(TimelineState.linkage)
        compare(calls(editorSpy), [["toggle_linkage", [true]]])
        tryVerify(() => findChild(toolbar, "TimelineToolbarMenu") === null)

        menu = open_overflow(toolbar)
        verify(findChild(menu.contentItem, "overflow_link_button").selected)
        verify(AccessibilityProbe.state(findChild(menu.contentItem, "overflow_link_button")).checked)
        const unlink = findChild(menu.contentItem, "overflow_unlink_button")
        compare(unlink.shortcut, "Ctrl+Shift+L")
        verify(!unlink.enabled)
        mouseClick(unlink)
        compare(editorSpy.count, 1)
        verify(menu.opened)
        // Assistive technology presses a row as a click does.
        const fit = findChild(menu.contentItem, "overflow_fit_button")
        verify(AccessibilityProbe.actions(fit).includes("Press"))
        TimelineState.zoom = 10
        AccessibilityProbe.act(fit, "Press")
        tryVerify(() => Math.abs(TimelineState.zoom - 1050 / (350 * 1.05)) < 1e-4)
        tryVerify(() => findChild(toolbar, "TimelineToolbarMenu") === null)
    }

    // Reached from the keyboard (Tab to "»", Return), as at 200 % where
    // Magnet, Snap, Link, Fit and the zoom live there, the menu answers the
    // keys: Up and Down move over its enabled rows, Return or Space choose
    // the marked one and close the menu, Escape closes it choosing nothing.
    // `pick` counts enabled rows from the top (-1 the last); null is none.
    // The toolbar's width leaves Unlink, dimmed, among the rows.
    function test_the_keys_work_the_menu_data() {
        const down = Qt.Key_Down
        return [
            {tag: "Down, Return: the first", keys: [down, Qt.Key_Return], pick: 0},
            {tag: "Down twice, Space: the second", keys: [down, down, Qt.Key_Space], pick: 1},
            {tag: "Down thrice, Enter: the third", keys: [down, down, down, Qt.Key_Enter], pick: 2},
            {tag: "Up, Return: the last", keys: [Qt.Key_Up, Qt.Key_Return], pick: -1},
            {tag: "Down beyond the end stays on the last", keys: Array(20).fill(down).concat([Qt.Key_Return]),
             pick: -1},
            {tag: "Up at the top stays on the first", keys: [down, Qt.Key_Up, Qt.Key_Up, Qt.Key_Return], pick: 0},
            {tag: "Down steps over a dimmed row", past_dimmed: true},
            {tag: "Return before a mark chooses nothing", keys: [Qt.Key_Return], pick: null, open: true},
            {tag: "Escape closes", keys: [down, Qt.Key_Escape], pick: null, open: false}
        ]
    }

    function test_the_keys_work_the_menu(data) {
        const toolbar = makeToolbar({width: 700})
        const overflow = button(toolbar, "overflow_button")
        const stop = Array.from(overflow.children).find(child => child.activeFocusOnTab)
        stop.forceActiveFocus()
        keyClick(Qt.Key_Return)
        const menu = findChild(toolbar, "TimelineToolbarMenu")
        verify(menu !== null, "Return opened no menu")
        tryCompare(menu, "opened", true)
        const rows = menu.buttons
        const enabled = rows.filter(row => row.enabled)
        verify(enabled.length >= 3 && enabled.length < rows.length, "the fixture needs a dimmed row")
        let keys = data.keys
        let pick = data.pick
        if (data.past_dimmed) {
            // Down to the enabled row just below the first dimmed one.
            const dimmed = rows.findIndex(row => !row.enabled)
            pick = enabled.findIndex(row => rows.indexOf(row) > dimmed)
            keys = Array(pick + 1).fill(Qt.Key_Down).concat([Qt.Key_Return])
        }
        const chosen = []
        const watchers = rows.map(row => {
            const watch = () => chosen.push(row.objectName)
            row.clicked.connect(watch)
            return watch
        })
        for (const key of keys)
            keyClick(key)
        rows.forEach((row, i) => row.clicked.disconnect(watchers[i]))
        const expected = pick === null ? [] : [enabled[pick < 0 ? enabled.length + pick : pick].objectName]
        compare(chosen, expected)
        if (data.open) {
            compare(menu.opened, true)
            menu.close()
        } else {
            tryVerify(() => findChild(toolbar, "TimelineToolbarMenu") === null)
        }
    }

    function test_the_zoom_slider_in_the_menu_zooms() {
        const toolbar = makeToolbar({width: 700})
        const menu = open_overflow(toolbar)
        const slider = findChild(menu.contentItem, "overflow_zoom_slider")
        verify(slider.visible)
        fuzzyCompare(slider.value, toolbar.zoom_position, 1e-3)
        slider.set_value(50)
        fuzzyCompare(TimelineState.zoom, TimelineGeometry.zoom_scale(50), 1e-4)
        TimelineState.zoom = TimelineGeometry.zoom_scale(80)
        fuzzyCompare(slider.value, 80, 1e-3)
        slider.set_value(-100)
        fuzzyCompare(TimelineState.zoom, TimelineGeometry.zoom_scale(-100), 1e-9)
        menu.close()
    }
}
