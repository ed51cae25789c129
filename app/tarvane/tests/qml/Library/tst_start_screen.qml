import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "StartScreen"
    width: 1600
    height: 900
    visible: true
    when: windowShown

    Component {
        id: screenComponent

        StartScreen {
            width: 1000
            height: 700
        }
    }

    SignalSpy {
        id: editorSpy

        target: EditorState
        signalName: "invoked"
    }

    SignalSpy {
        id: chromeSpy

        target: WindowChrome
        signalName: "invoked"
    }

    readonly property var three_recent: [
        { name: "trip", path: "/home/ana/videos/trip.tarvane" },
        { name: "trip", path: "/home/ana/archive/2024/a very long folder name indeed/trip.tarvane" },
        { name: "wedding", path: "/home/ana/wedding.tarvane" },
    ]

    function init() {
        TestGlobals.set(AppState, "menu_bar_enabled", false)
        TestGlobals.set(WindowChrome, "maximized", false)
        TestModels.assign(EditorState.recent_projects, [])
        editorSpy.clear()
        chromeSpy.clear()
    }

    function open_screen(props) {
        const screen = createTemporaryObject(screenComponent, testCase, props || {})
        verify(screen !== null)
        return screen
    }

    function part(screen, name) {
        return findChild(screen, name)
    }

    function loaded(screen, name) {
        const loader = findChild(screen, name)
        return loader.active ? loader.item : null
    }

    function names(spy) {
        const out = []
        for (let i = 0; i < spy.count; ++i)
            out.push(spy.signalArguments[i][0])
        return out
    }

    function window_rect(item) {
        const at = item.mapToItem(null, 0, 0)
        return [at.x, at.y, item.width, item.height]
    }

    function test_recent_section_follows_the_row_count() {
        const screen = open_screen()
        verify(loaded(screen, "recent_empty_state") !== null)
        compare(loaded(screen, "recent_list"), null)
        compare(loaded(screen, "recent_badge"), null)
        compare(findChild(part(screen, "recent_empty_state"), "empty_state_title").text, "No recent projects yet")
        Screenshots.save(screen, "Library/start_screen_empty")

        TestModels.assign(EditorState.recent_projects, three_recent)
        compare(loaded(screen, "recent_empty_state"), null)
        compare(findChild(loaded(screen, "recent_badge"), "badge_label").text, "3")
        const list = loaded(screen, "recent_list")
        verify(list !== null)
        // The list sits where the empty state was: 8 px under the header.
        compare(part(screen, "recent_list").y, part(screen, "recent_header").height + 8)
        Screenshots.save(screen, "Library/start_screen_recent")

        TestModels.assign(EditorState.recent_projects, [])
        verify(loaded(screen, "recent_empty_state") !== null)
        compare(loaded(screen, "recent_list"), null)
        compare(loaded(screen, "recent_badge"), null)
    }

    function test_a_recent_row_opens_its_stored_path() {
        TestModels.assign(EditorState.recent_projects, three_recent)
        const screen = open_screen()
        const list = loaded(screen, "recent_list")
        const rows = []
        for (let i = 0; i < 3; ++i) {
            const row = findChild(list, "recent_rows").itemAt(i)
            rows.push(row)
            compare([row.y, row.height, row.width], [54 * i, 52, list.width])
        }
        mouseClick(rows[1], 30, 20)
        compare(names(editorSpy), ["open_recent_project"])
        compare(editorSpy.signalArguments[0][1], [three_recent[1].path])
    }

    // Ten entries in a short window: the wheel over the list brings the last
    // one into view, and a click on it opens it.
    function test_every_recent_row_is_reached_in_a_short_window() {
        const ten = []
        for (let i = 0; i < 10; ++i)
            ten.push({ name: "p" + i, path: "/home/ana/p" + i + ".tarvane" })
        TestModels.assign(EditorState.recent_projects, ten)
        const screen = open_screen({ height: 500 })
        const list = loaded(screen, "recent_list")
        const last = findChild(list, "recent_rows").itemAt(9)
        const below = () => last.mapToItem(list, 0, last.height).y - list.height
        verify(below() > 0)
        for (let i = 0; i < 30 && below() > 0; ++i) {
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
            wait(20)
        }
        tryVerify(() => below() <= 0)
        mouseClick(last, 30, 20)
        compare(names(editorSpy), ["open_recent_project"])
        compare(editorSpy.signalArguments[0][1], [ten[9].path])
    }

    // Ten recent projects on a short window (800 x 500, a 1600 x 1000
    // screen at 200 %): the rows scroll inside their room, clipped at its
    // edge, with their bar drawn; the wheel, and the keys once the list has
    // them, bring the last row into view, and it opens its project.
    // A window tall enough for them lays them out as before.
    function test_ten_recent_projects_scroll_on_a_short_window() {
        const ten = []
        for (let i = 0; i < 10; ++i)
            ten.push({ name: "project " + i, path: "/home/ana/project-" + i + ".tarvane" })
        TestModels.assign(EditorState.recent_projects, ten)
        const screen = open_screen({ width: 800, height: 500 })
        const view = loaded(screen, "recent_list")
        compare(view.objectName, "recent_scroll")
        verify(view.flickable.clip)
        const bar = findChild(view, "vertical_bar")
        verify(bar.visible)
        tryVerify(() => view.bar_opacity === 0, 5000)
        compare(bar.opacity, 1)
        const last = findChild(view, "recent_rows").itemAt(9)
        const last_in_view = () => {
            const top = last.mapToItem(view, 0, 0).y
            return top >= 0 && top + last.height <= view.height + 0.5
        }
        verify(!last_in_view())
        // Clear of the bar.
        verify(last.width <= bar.x)

        for (let notch = 0; notch < 20 && !last_in_view(); ++notch)
            mouseWheel(view, 40, 20, 0, -120)
        verify(last_in_view(), "the wheel stops short of the last row")
        mouseClick(last, 30, 20)
        compare(names(editorSpy), ["open_recent_project"])
        compare(editorSpy.signalArguments[0][1], [ten[9].path])

        // The keys go to a row, framed, and the view follows the row that
        // has them.
        const keyed = last.parent
        const rows = findChild(view, "recent_rows")
        keyed.forceActiveFocus()
        verify(rows.itemAt(0).activeFocus)
        verify(findChild(rows.itemAt(0), "focus_frame").visible)
        compare(view.flickable.contentY, 0)
        verify(!last_in_view())
        keyClick(Qt.Key_End)
        verify(last.activeFocus)
        verify(last_in_view(), "End stops short of the last row")
        editorSpy.clear()
        mouseClick(last, 30, 20)
        compare(editorSpy.signalArguments[0][1], [ten[9].path])
        keyClick(Qt.Key_Home)
        compare(view.flickable.contentY, 0)
        verify(!last_in_view())
        // A page is the rows the view shows whole; Down and Up move a row.
        keyClick(Qt.Key_PageDown)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        const page = Math.floor((view.height + 2) / 54)
        const paged = rows.itemAt(page + 1)
        verify(paged.activeFocus)
        const top = paged.mapToItem(view, 0, 0).y
        verify(top >= 0 && top + paged.height <= view.height + 0.5, "the row with the keys is out of view")
        editorSpy.clear()
        keyClick(Qt.Key_Return)
        compare(editorSpy.signalArguments[0][1], [ten[page + 1].path])
        keyClick(Qt.Key_Escape)
        verify(!keyed.activeFocus)

        screen.height = 1200
        const list = loaded(screen, "recent_list")
        verify(list.objectName !== "recent_scroll")
        const row = findChild(list, "recent_rows").itemAt(9)
        compare([row.y, row.width], [54 * 9, list.width])
        verify(row.mapToItem(list, 0, 0).y + row.height <= list.height)
    }

    function test_row_hover_shows_open() {
        TestModels.assign(EditorState.recent_projects, three_recent.slice(0, 2))
        const screen = open_screen()
        const rows = findChild(loaded(screen, "recent_list"), "recent_rows")
        const first = rows.itemAt(0)
        const second = rows.itemAt(1)
        compare(findChild(first, "open_label").opacity, 0)
        mouseMove(first, 100, 20)
        compare(findChild(first, "open_label").opacity, 1)
        compare(first.color, Qt.color("#0AFFFFFF"))
        compare(findChild(second, "open_label").opacity, 0)
        compare(second.color, Qt.color("transparent"))
        // "Open" keeps its place 10 px from the right edge.
        const open = findChild(first, "open_label")
        compare(open.x + open.width, first.width - 10)
    }

    function test_cards_and_navigation_data() {
        return [
            { tag: "new project", item: "new_project_card", calls: ["new_project"] },
            { tag: "open project", item: "open_project_card", calls: ["open_project"] },
            { tag: "home", item: "home_item", calls: [] },
            { tag: "templates", item: "templates_item", calls: [] },
            { tag: "learn", item: "learn_item", calls: [] },
        ]
    }

    function test_cards_and_navigation(data) {
        const screen = open_screen()
        mouseClick(part(screen, data.item), 20, 20)
        compare(names(editorSpy), data.calls)
        compare(names(chromeSpy), [])
    }

    // Tab goes through the cards and then the recent list in reading order,
    // Shift+Tab back; each control shows while it has the keys, and Enter,
    // Return or Space on a card does what a click does.
    function test_tab_reaches_every_control_in_order_data() {
        return [
            { tag: "Return", key: Qt.Key_Return },
            { tag: "Enter", key: Qt.Key_Enter },
            { tag: "Space", key: Qt.Key_Space },
        ]
    }

    function test_tab_reaches_every_control_in_order(data) {
        TestModels.assign(EditorState.recent_projects, three_recent)
        const screen = open_screen()
        const stops = [part(screen, "new_project_card"), part(screen, "open_project_card"),
                       findChild(screen, "recent_rows").itemAt(0)]
        screen.forceActiveFocus()
        for (const stop of stops) {
            keyClick(Qt.Key_Tab)
            verify(stop.activeFocus, "Tab does not reach " + (stop.objectName || "the first recent row"))
            verify(findChild(stop, "focus_frame").visible)
        }
        keyClick(Qt.Key_Backtab)
        verify(stops[1].activeFocus)
        verify(!findChild(stops[2], "focus_frame").visible)
        keyClick(Qt.Key_Backtab)
        verify(stops[0].activeFocus)
        keyClick(data.key)
        keyClick(Qt.Key_Tab)
        keyClick(data.key)
        compare(names(editorSpy), ["new_project", "open_project"])
        keyClick(Qt.Key_Escape)
        verify(!stops[1].activeFocus)
        verify(!findChild(stops[1], "focus_frame").visible)
    }

    function test_title_strip_drag_starts_past_two_pixels() {
        const screen = open_screen()
        const strip = part(screen, "title_drag_area")
        mousePress(strip, 300, 20)
        mouseMove(strip, 302, 22, -1, Qt.LeftButton)
        compare(names(chromeSpy), [])
        mouseMove(strip, 303, 22, -1, Qt.LeftButton)
        compare(names(chromeSpy), ["begin_drag"])
        mouseRelease(strip, 303, 22)
    }

    function test_title_strip_double_click_toggles_maximize() {
        const screen = open_screen()
        const strip = part(screen, "title_drag_area")
        mouseClick(strip, 300, 20)
        compare(names(chromeSpy), [])
        mouseDoubleClickSequence(strip, 300, 20)
        compare(names(chromeSpy), ["toggle_maximize"])
    }

    function test_window_buttons_data() {
        return [
            { tag: "minimize", button: "minimize_button", call: "minimize_window" },
            { tag: "maximize", button: "maximize_button", call: "toggle_maximize" },
            { tag: "close", button: "close_button", call: "close_window" },
        ]
    }

    function test_window_buttons(data) {
        const screen = open_screen()
        const button = findChild(screen, data.button)
        compare(window_rect(button)[2], 44)
        mouseClick(button)
        compare(names(chromeSpy), [data.call])
    }

    function test_window_buttons_follow_the_flags() {
        const screen = open_screen()
        const maximize = findChild(screen, "maximize_button")
        compare(maximize.shape, "maximize")
        TestGlobals.set(WindowChrome, "maximized", true)
        compare(maximize.shape, "restore")
        // The buttons end at the strip's right edge.
        const close = findChild(screen, "close_button")
        compare(close.mapToItem(screen, 0, 0).x + close.width, screen.width)
        compare(findChild(screen, "minimize_button").mapToItem(screen, 0, 0).x, screen.width - 132)

        TestGlobals.set(AppState, "menu_bar_enabled", true)
        compare(findChild(screen, "window_buttons").item, null)
        // The strip still drags and double-clicks over its whole width.
        mouseDoubleClickSequence(part(screen, "title_drag_area"), screen.width - 10, 20)
        compare(names(chromeSpy), ["toggle_maximize"])
        TestGlobals.set(AppState, "menu_bar_enabled", false)
        compare(findChild(screen, "maximize_button").shape, "restore")
    }

    function test_layout_by_window_width_data() {
        return [
            { tag: "1000 wide", width: 1000, main: 748, first: 358 },
            { tag: "1600 wide", width: 1600, main: 1090, first: 700 },
        ]
    }

    function test_layout_by_window_width(data) {
        const screen = open_screen({ width: data.width })
        const main = part(screen, "main_column")
        compare([main.x, main.width], [252, data.main])
        const row = part(screen, "card_row")
        compare([row.x, row.width, row.height], [30, data.main - 60, 156])
        const first = part(screen, "new_project_card")
        const second = part(screen, "open_project_card")
        compare(first.width, data.first)
        compare([second.x, second.width], [data.first + 10, 320])
        compare(part(screen, "left_column").width, 252)
    }

    function test_extra_height_goes_half_to_the_footer() {
        const screen = open_screen({ height: 700 })
        const rule = part(screen, "footer_rule")
        const footer = part(screen, "left_column_footer")
        const section = part(screen, "recent_section")
        const nav = part(screen, "templates_item")
        const before = [rule.mapToItem(screen, 0, 0).y, footer.height, section.height, nav.mapToItem(screen, 0, 0).y]
        screen.height = 900
        compare(rule.mapToItem(screen, 0, 0).y, before[0] + 100)
        compare(footer.height, before[1] + 100)
        compare(section.height, before[2] + 200)
        compare(nav.mapToItem(screen, 0, 0).y, before[3])
        compare(nav.height, 34)
        compare(part(screen, "learn_item").y, 72)
    }

    function test_card_looks_data() {
        return [
            { tag: "primary", item: "new_project_card", rest: "#24FFFFFF", hover: "#D4A017", box: "#D4A017" },
            { tag: "open", item: "open_project_card", rest: "#14FFFFFF", hover: "#33FFFFFF", box: "#12FFFFFF" },
        ]
    }

    function test_card_looks(data) {
        const screen = open_screen()
        const card = part(screen, data.item)
        compare(card.border.color, Qt.color(data.rest))
        compare(card.color, Qt.color("#1A2030"))
        compare(findChild(card, "icon_box").color, Qt.color(data.box))
        mouseMove(card, 100, 100)
        compare(card.border.color, Qt.color(data.hover))
        compare(card.color, Qt.color("#222A3A"))
        // Title and subtitle rest on the bottom padding.
        const subtitle = findChild(card, "subtitle_label")
        compare(subtitle.y + subtitle.height, card.height - 16)
        const title = findChild(card, "title_label")
        compare(title.y + title.height, subtitle.y - 4)
    }

    function test_navigation_looks_data() {
        return [
            { tag: "active", item: "home_item", rest: "#12FFFFFF", hover: "#12FFFFFF", text: "#D4A017", pill: false },
            { tag: "disabled", item: "templates_item", rest: "transparent", hover: "transparent", text: "#5C6578", pill: true },
        ]
    }

    function test_navigation_looks(data) {
        const screen = open_screen()
        const item = part(screen, data.item)
        compare(item.color, Qt.color(data.rest))
        compare(findChild(item, "label_text").color, Qt.color(data.text))
        mouseMove(item, 50, 17)
        compare(item.color, Qt.color(data.hover))
        const pill = findChild(item, "nav_badge")
        compare(pill.active, data.pill)
        if (data.pill) {
            const label = findChild(pill.item, "badge_label")
            compare(pill.item.width, label.implicitWidth + 16)
            compare(pill.x + pill.item.width, item.width - 10)
            compare(label.text, "Soon")
        }
    }

    function test_texts_are_shown_as_written() {
        const screen = open_screen()
        const expected = {
            product_name: "Tarvane",
            tagline: "Prompt-to-edit video",
            workspace_label: "Local workspace",
            workspace_note: "Runs on-device \u00B7 open source",
            heading_title: "Start a project",
            heading_subtitle: "Create a new edit, or reopen something recent.",
            recent_title: "Recent projects",
        }
        for (const name in expected)
            compare(part(screen, name).text, expected[name], name)
        compare(part(screen, "logo").status, Image.Ready)
    }
}
