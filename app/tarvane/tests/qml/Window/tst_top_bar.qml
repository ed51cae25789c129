import QtQuick
import QtQuick.Controls
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "TopBar"
    width: 1200
    height: 300
    visible: true
    when: windowShown

    Component {
        id: barComponent

        TopBar {
            width: 1200
        }
    }

    SignalSpy {
        id: chromeSpy

        target: WindowChrome
        signalName: "invoked"
    }

    SignalSpy {
        id: editorSpy

        target: EditorState
        signalName: "invoked"
    }

    function init() {
        TestGlobals.set(AppState, "menu_bar_enabled", false)
        AppState.assistant_visible = true
        AppState.export_dialog_open = false
        AppState.canvas_dialog_open = false
        AppState.settings_dialog_open = false
        AppState.relink_dialog_open = false
        AppState.remove_media_dialog_open = false
        EditorState.error_message = ""
        ExportState.exporting = false
        ExportState.progress = 0
        TestGlobals.set(EditorState, "project_title", "")
        TestGlobals.set(EditorState, "project_dirty", false)
        TestGlobals.set(EditorState, "has_project_path", false)
        TestGlobals.set(EditorState, "project", UiRecords.modified(EditorState.project, { name: "" }))
        TestModels.assign(EditorState.recent_projects, [])
        TestGlobals.set(WindowChrome, "maximized", false)
        TestGlobals.set(EditorState, "autosave_notice", "")
        TestGlobals.set(EditorState, "autosave_failing", false)
        TestGlobals.set(EditorState, "autosave_detail", "")
        chromeSpy.clear()
        editorSpy.clear()
    }

    function open_bar() {
        const bar = createTemporaryObject(barComponent, testCase)
        verify(bar !== null)
        return bar
    }

    function child(bar, name) {
        const item = findChild(bar, name)
        verify(item !== null, name)
        return item
    }

    // The line about autosaving sits beside the title, red while autosave
    // fails with "Details" after it, and never runs under the Assistant button.
    function test_autosave_notice_data() {
        const detail = "Autosave failed: couldn't create /home/ana/.tarvane/autosave: No space left on device."
        return [
            { tag: "nothing to say", text: "", failing: false, detail: "", shown: false },
            { tag: "failing", text: "Autosave failed", failing: true, detail: detail, shown: true, color: "#ff6b6b",
              details: true },
            { tag: "works again", text: "Autosave works again", failing: false, detail: "", shown: true,
              color: "#9aa3b5", details: false },
            { tag: "a line longer than the room", text: "Autosave failed: " + "no space left on the device ".repeat(12),
              failing: true, detail: detail, shown: true, color: "#ff6b6b", details: true },
        ]
    }

    function test_autosave_notice(data) {
        TestGlobals.set(EditorState, "autosave_notice", data.text)
        TestGlobals.set(EditorState, "autosave_failing", data.failing)
        TestGlobals.set(EditorState, "autosave_detail", data.detail)
        const bar = open_bar()
        const notice = findChild(bar, "autosave_notice")
        verify(notice !== null)
        compare(notice.visible, data.shown)
        if (!data.shown)
            return
        compare(notice.text, data.text)
        compare(String(child(notice, "autosave_line").color), data.color)
        const details = findChild(notice, "autosave_details")
        compare(details !== null && details.visible, data.details)
        const title = child(bar, "project_title")
        verify(notice.x >= title.x + title.width)
        verify(notice.x + notice.width <= child(bar, "assistant_button").x, "the line runs under the Assistant button")
        if (data.details) {
            verify(details.x + details.width <= notice.width, "Details are cut off")
            // A click shows the whole story in the error dialog.
            mouseClick(details)
            compare(EditorState.error_message, data.detail)
            TestGlobals.set(EditorState, "error_message", "")
        }
    }

    // Under a dialog the Details link is dimmed like File, Assistant and
    // Export, and neither lights up under the pointer nor opens anything.
    // Under a dialog the dimmed File, Assistant and Export buttons say to
    // assistive technology that they are disabled, and pressing one does
    // nothing; once the dialog is gone they are buttons to press again.
    function test_buttons_dimmed_under_a_dialog_report_disabled() {
        const bar = open_bar()
        const names = ["file_button", "assistant_button", "export_button"]
        for (const name of names) {
            const button = child(bar, name)
            compare(AccessibilityProbe.role(button), Accessible.Button, name)
            verify(!AccessibilityProbe.state(button).disabled, name)
            compare(AccessibilityProbe.actions(button), ["Press"], name)
        }
        compare(AccessibilityProbe.text(child(bar, "export_button"), "name"), child(bar, "export_button").label)
        AppState.canvas_dialog_open = true
        for (const name of names)
            verify(AccessibilityProbe.state(child(bar, name)).disabled, name)
        AccessibilityProbe.act(child(bar, "export_button"), "Press")
        wait(0)
        verify(!AppState.export_dialog_open)
        AppState.canvas_dialog_open = false
        AccessibilityProbe.act(child(bar, "export_button"), "Press")
        tryVerify(() => AppState.export_dialog_open)
    }

    function test_autosave_details_under_a_dialog_data() {
        return [
            { tag: "the remove-media dialog", open: () => { AppState.remove_media_dialog_open = true } },
            { tag: "the error card", open: () => { EditorState.error_message = "Couldn't save the project." } },
        ]
    }

    function test_autosave_details_under_a_dialog(data) {
        TestGlobals.set(EditorState, "autosave_notice", "Autosave failed")
        TestGlobals.set(EditorState, "autosave_failing", true)
        TestGlobals.set(EditorState, "autosave_detail", "Autosave failed: No space left on device.")
        const bar = open_bar()
        data.open()
        const details = child(child(bar, "autosave_notice"), "autosave_details")
        compare(details.opacity, child(bar, "export_button").opacity)
        verify(details.opacity < 1)
        mouseMove(details, details.width / 2, details.height / 2)
        compare(String(details.color), "#9aa3b5")
        const shown = EditorState.error_message
        mouseClick(details)
        compare(EditorState.error_message, shown)
    }

    function test_title_data() {
        return [
            { tag: "never saved, no name", file: "", name: "", dirty: false, title: "Untitled project" },
            { tag: "never saved, edited", file: "", name: "", dirty: true, title: "\u25CF Untitled project" },
            { tag: "the model's name wins", file: "", name: "untitled", dirty: false, title: "untitled" },
            { tag: "the file", file: "trip.tarvane", name: "untitled", dirty: false, title: "trip.tarvane" },
            { tag: "the file, edited", file: "trip.tarvane", name: "x", dirty: true, title: "\u25CF trip.tarvane" },
            { tag: "markup stays text", file: "<b>x</b>.tarvane", name: "", dirty: false, title: "<b>x</b>.tarvane" },
        ]
    }

    function test_title(data) {
        const bar = open_bar()
        TestGlobals.set(EditorState, "project_title", data.file)
        TestGlobals.set(EditorState, "project", UiRecords.modified(EditorState.project, { name: data.name }))
        TestGlobals.set(EditorState, "project_dirty", data.dirty)
        const title = child(bar, "project_title")
        compare(title.text, data.title)
        compare(title.textFormat, Text.PlainText)
        // With room, centred over the whole bar and whole.
        compare(title.width, Math.ceil(title.implicitWidth))
        compare(title.x, (bar.width - title.width) / 2)
    }

    // A bar 800 px wide (a 1600 px screen at 200 %): the title keeps clear of
    // File and Hide Assistant, moved aside where it cannot be centred, and a
    // title too long for the room between them is elided, whole under the
    // pointer.
    function test_title_in_a_narrow_bar_data() {
        return [
            { tag: "edited", name: "untitled", dirty: true, title: "\u25CF untitled", elided: false },
            { tag: "too long", name: "the interview with both cameras, cut for the promo", dirty: false,
              title: "the interview with both cameras, cut for the promo", elided: true },
        ]
    }

    function test_title_in_a_narrow_bar(data) {
        const bar = open_bar()
        bar.width = 800
        TestGlobals.set(EditorState, "project", UiRecords.modified(EditorState.project, { name: data.name }))
        TestGlobals.set(EditorState, "project_dirty", data.dirty)
        const title = child(bar, "project_title")
        const file = child(bar, "file_button")
        const assistant = child(bar, "assistant_button")
        compare(assistant.label, "Hide Assistant")
        compare(title.text, data.title)
        verify(title.x >= file.x + file.width + 8, title.x + " overlaps File")
        verify(title.x + title.width <= assistant.x - 8, title.x + title.width + " overlaps Hide Assistant")
        compare(title.truncated, data.elided)
        verify(title.contentWidth <= title.width + 0.5, title.contentWidth + " > " + title.width)
        if (!data.elided)
            return
        mouseMove(title, title.width / 2, title.height / 2)
        const tip = title.ToolTip.toolTip
        tryVerify(() => tip.visible, 5000, "no tip shows")
        compare(tip.text, data.title)
    }

    function test_export_label_data() {
        return [
            { tag: "idle", exporting: false, progress: 0.5, label: "Export" },
            { tag: "57", exporting: true, progress: 0.57, label: "Exporting 57%" },
            { tag: "rounds down", exporting: true, progress: 0.004, label: "Exporting 0%" },
            { tag: "half away from zero", exporting: true, progress: 0.125, label: "Exporting 13%" },
            { tag: "above 1", exporting: true, progress: 1.5, label: "Exporting 100%" },
            { tag: "below 0", exporting: true, progress: -0.2, label: "Exporting 0%" },
            { tag: "not a number", exporting: true, progress: NaN, label: "Exporting 100%" },
        ]
    }

    function test_export_label(data) {
        const bar = open_bar()
        ExportState.progress = data.progress
        ExportState.exporting = data.exporting
        compare(bar.export_label, data.label)
        const button = child(bar, "export_button")
        compare(button.label, data.label)
        compare(button.width, Math.ceil(findChild(button, "caption").implicitWidth) + 32)
    }

    function test_buttons_and_their_clicks() {
        const bar = open_bar()
        const assistant = child(bar, "assistant_button")
        compare(assistant.label, "Hide Assistant")
        mouseClick(assistant)
        compare(AppState.assistant_visible, false)
        compare(assistant.label, "Assistant")
        mouseClick(assistant)
        compare(AppState.assistant_visible, true)

        const exportButton = child(bar, "export_button")
        mouseClick(exportButton)
        compare(AppState.export_dialog_open, true)
        mouseClick(exportButton)
        compare(AppState.export_dialog_open, true)
        // A right click is taken by the button but does nothing.
        AppState.assistant_visible = true
        mouseClick(assistant, assistant.width / 2, 13, Qt.RightButton)
        compare(AppState.assistant_visible, true)
    }

    function test_a_longer_label_widens_its_button() {
        const bar = open_bar()
        const button = child(bar, "export_button")
        const narrow = button.width
        ExportState.progress = 0.5
        ExportState.exporting = true
        verify(button.width > narrow)
        // The right end stays put: the spacer takes up the difference.
        compare(button.x + button.width, bar.width - 10 - 8 - 3 * (44 + 8))
    }

    function test_row_with_and_without_window_buttons_data() {
        return [
            { tag: "own window buttons", system: false, pad_start: 10, buttons: true, export_end: 1200 - 174 },
            { tag: "system window buttons", system: true, pad_start: 78, buttons: false, export_end: 1200 - 8 - 18 },
        ]
    }

    function test_row_with_and_without_window_buttons(data) {
        const bar = open_bar()
        TestGlobals.set(AppState, "menu_bar_enabled", data.system)
        const names = ["TopBarMinimizeButton", "TopBarMaximizeButton", "TopBarCloseButton"]
        for (const name of names)
            compare(child(bar, name).active, data.buttons, name)
        const exportButton = child(bar, "export_button")
        compare(exportButton.x + exportButton.width, data.export_end)
        const file = child(bar, "file_button")
        compare(bar.pad_start, data.pad_start)
        compare(file.x, data.pad_start + bar.left_group_width + 24)
        if (data.buttons) {
            const close = child(bar, "TopBarCloseButton")
            compare([close.x + close.width, close.height], [bar.width, 40])
            compare(child(bar, "TopBarMaximizeButton").x, close.x - 52)
        }
    }

    function test_a_narrow_bar_shrinks_only_the_spacer() {
        const bar = open_bar()
        bar.width = 200
        compare(bar.spacer_width, 0)
        const file = child(bar, "file_button")
        const assistant = child(bar, "assistant_button")
        compare(assistant.x, file.x + file.width + 16)
    }

    // Short of room the bar drops the product name before its buttons leave
    // it: the close button still ends at the bar's end.
    function test_a_short_bar_drops_the_name_before_a_button() {
        const bar = open_bar()
        const close = child(bar, "TopBarCloseButton")
        const full = bar.fixed_width
        bar.width = full - 1
        compare(close.x + close.width, bar.width)
        compare(child(bar, "file_button").x, bar.pad_start + 18 + 24)
        const name = findChild(bar, "product_name")
        verify(!name.visible)
        bar.width = full
        verify(name.visible)
        compare(close.x + close.width, bar.width)
    }

    function test_window_buttons_call_the_window_chrome() {
        const bar = open_bar()
        const maximize = child(bar, "TopBarMaximizeButton")
        compare(maximize.item.shape, "maximize")
        TestGlobals.set(WindowChrome, "maximized", true)
        compare(maximize.item.shape, "restore")
        mouseClick(child(bar, "TopBarMinimizeButton"))
        mouseClick(maximize)
        mouseClick(child(bar, "TopBarCloseButton"))
        compare(chromeSpy.signalArguments.map(a => a[0]), ["minimize_window", "toggle_maximize", "close_window"])
        verify(child(bar, "TopBarCloseButton").item.is_close)
    }

    // While a dialog layer of the window is open only the window buttons act:
    // File, Assistant and Export are drawn disabled and do nothing, and a
    // File menu still open closes.
    function test_an_open_dialog_leaves_only_the_window_buttons_data() {
        return [
            { tag: "export", flag: "export_dialog_open" },
            { tag: "canvas", flag: "canvas_dialog_open" },
            { tag: "settings", flag: "settings_dialog_open" },
            { tag: "relink", flag: "relink_dialog_open" },
            { tag: "remove media", flag: "remove_media_dialog_open" },
            { tag: "error", message: "Couldn't import x.mp4: not a media file" },
        ]
    }

    function test_an_open_dialog_leaves_only_the_window_buttons(data) {
        const bar = open_bar()
        open_menu(bar)
        if (data.flag !== undefined)
            AppState[data.flag] = true
        else
            EditorState.error_message = data.message
        tryCompare(bar, "file_menu", null)
        const names = ["file_button", "assistant_button", "export_button"]
        for (const name of names) {
            compare(child(bar, name).opacity, 0.35, name)
            mouseClick(child(bar, name))
        }
        compare([bar.file_menu, AppState.assistant_visible, AppState.export_dialog_open],
                [null, true, data.flag === "export_dialog_open"])
        mouseClick(child(bar, "TopBarMinimizeButton"))
        compare(chromeSpy.signalArguments.map(a => a[0]), ["minimize_window"])

        // Once the dialog is closed they act again.
        if (data.flag !== undefined)
            AppState[data.flag] = false
        else
            EditorState.error_message = ""
        for (const name of names)
            compare(child(bar, name).opacity, 1, name)
        mouseClick(child(bar, "assistant_button"))
        compare(AppState.assistant_visible, false)
    }

    function test_dragging_the_bar_moves_the_window_data() {
        return [
            { tag: "exactly 2 px", dx: 2, dy: 2, drags: false },
            { tag: "2.5 px across", dx: 2.5, dy: 0, drags: true },
            { tag: "3 px down", dx: 0, dy: 3, drags: true },
        ]
    }

    function test_dragging_the_bar_moves_the_window(data) {
        const bar = open_bar()
        // Empty bar surface between the File and Assistant buttons.
        const x = child(bar, "file_button").x + 200
        mousePress(bar, x, 20)
        mouseMove(bar, x + data.dx, 20 + data.dy, -1, Qt.LeftButton)
        mouseRelease(bar, x + data.dx, 20 + data.dy)
        compare(chromeSpy.signalArguments.some(a => a[0] === "begin_drag"), data.drags)
    }

    function test_a_double_click_maximises() {
        const bar = open_bar()
        // The title takes no input: a double click on it reaches the bar.
        const title = child(bar, "project_title")
        mouseDoubleClickSequence(title, 2, title.height / 2)
        compare(chromeSpy.signalArguments.filter(a => a[0] === "toggle_maximize").length, 1)
    }

    function open_menu(bar) {
        const file = child(bar, "file_button")
        mouseClick(file)
        verify(bar.file_menu !== null)
        tryCompare(bar.file_menu, "opened", true)
        return bar.file_menu
    }

    function entries(menu) {
        const rows = []
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            rows.push(item instanceof MenuSeparator ? "-" : item.text + (item.enabled ? "" : " (disabled)"))
        }
        return rows
    }

    function test_the_file_menu_opens_below_the_button() {
        const bar = open_bar()
        const menu = open_menu(bar)
        compare([menu.x, menu.y], [0, 26])
        compare(menu.parent, child(bar, "file_button"))
        compare(entries(menu), ["New Project", "Open\u2026", "Open Recent (disabled)", "-",
                                "Save", "Save As\u2026", "-", "Canvas Settings\u2026"])
        // Opening again leaves one menu.
        const first = menu
        bar.open_file_menu()
        tryVerify(() => bar.file_menu !== null && bar.file_menu !== first && bar.file_menu.opened)
        bar.file_menu.close()
        tryCompare(bar, "file_menu", null)
    }

    function test_a_second_click_on_file_closes_the_menu() {
        const bar = open_bar()
        const menu = open_menu(bar)
        mouseClick(child(bar, "file_button"))
        tryCompare(bar, "file_menu", null)
        verify(!menu.visible)
        // And a third opens it again.
        open_menu(bar)
        bar.file_menu.close()
        tryCompare(bar, "file_menu", null)
    }

    function test_a_right_click_on_file_opens_nothing() {
        const bar = open_bar()
        mouseClick(child(bar, "file_button"), 5, 5, Qt.RightButton)
        compare(bar.file_menu, null)
    }

    function test_save_enabled_data() {
        return [
            { tag: "never saved", path: false, dirty: false, enabled: true },
            { tag: "saved, unchanged", path: true, dirty: false, enabled: false },
            { tag: "saved, edited", path: true, dirty: true, enabled: true },
        ]
    }

    function test_save_enabled(data) {
        TestGlobals.set(EditorState, "has_project_path", data.path)
        TestGlobals.set(EditorState, "project_dirty", data.dirty)
        const menu = open_menu(open_bar())
        compare(menu.itemAt(4).enabled, data.enabled)
        // The state follows the editor while the menu is open.
        TestGlobals.set(EditorState, "project_dirty", !data.dirty)
        compare(menu.itemAt(4).enabled, !data.path || !data.dirty)
        menu.close()
    }

    function test_recent_projects_open_their_own_path() {
        TestModels.assign(EditorState.recent_projects, [{ name: "trip", path: "/a/trip.tarvane" },
                                            { name: "trip", path: "/b/trip.tarvane" }])
        const menu = open_menu(open_bar())
        const recent = menu.menuAt(2)
        verify(recent.enabled)
        compare(recent.count, 2)
        // Each says where it is.
        compare([recent.itemAt(0).text, recent.itemAt(1).text], ["trip  \u2014  /a", "trip  \u2014  /b"])
        // The list reordered while the menu is open (a save, an open) leaves
        // the rows where they are; a project new to it comes last.
        TestModels.assign(EditorState.recent_projects, [{ name: "new", path: "/c/new.tarvane" },
                                                        { name: "trip", path: "/b/trip.tarvane" },
                                                        { name: "trip", path: "/a/trip.tarvane" }])
        compare(recent.count, 3)
        compare([recent.itemAt(0).text, recent.itemAt(1).text, recent.itemAt(2).text],
                ["trip  \u2014  /a", "trip  \u2014  /b", "new  \u2014  /c"])
        recent.itemAt(1).triggered()
        compare(editorSpy.signalArguments[0][0], "open_recent_project")
        compare(editorSpy.signalArguments[0][1], ["/b/trip.tarvane"])
        menu.close()
    }

    function test_a_recent_project_added_while_open_enables_the_submenu() {
        const menu = open_menu(open_bar())
        verify(!menu.menuAt(2).enabled)
        TestModels.assign(EditorState.recent_projects, [{ name: "new", path: "/p/new.tarvane" }])
        verify(menu.menuAt(2).enabled)
        menu.close()
    }

    function test_menu_entries_run_their_commands_data() {
        return [
            { tag: "new", index: 0, call: "new_project", args: [] },
            { tag: "open", index: 1, call: "open_project", args: [] },
            { tag: "save", index: 4, call: "save", args: [false] },
            { tag: "save as", index: 5, call: "save", args: [true] },
        ]
    }

    function test_menu_entries_run_their_commands(data) {
        const menu = open_menu(open_bar())
        menu.itemAt(data.index).triggered()
        compare(editorSpy.count, 1)
        compare(editorSpy.signalArguments[0][0], data.call)
        compare(editorSpy.signalArguments[0][1], data.args)
        menu.close()
    }

    function test_canvas_settings_opens_the_canvas_dialog() {
        const menu = open_menu(open_bar())
        menu.itemAt(7).triggered()
        compare(AppState.canvas_dialog_open, true)
        menu.close()
    }

    function test_hover_colours_data() {
        return [
            { tag: "file", name: "file_button", normal: "#00000000", hover: "#14ffffff" },
            { tag: "export", name: "export_button", normal: "#d4a017", hover: "#e6b422" },
        ]
    }

    function test_hover_colours(data) {
        const bar = open_bar()
        const button = child(bar, data.name)
        const face = button.children[0]
        compare(String(face.color), data.normal)
        mouseMove(button, 5, 5)
        tryVerify(() => String(face.color) === data.hover)
        mouseMove(bar, 1, 39)
        tryVerify(() => String(face.color) === data.normal)
    }
}
