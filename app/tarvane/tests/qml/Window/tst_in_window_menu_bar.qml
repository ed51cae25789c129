import QtQuick
import QtTest
import Tarvane
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "InWindowMenuBar"
    width: 500
    height: 300
    visible: true
    when: windowShown

    Component {
        id: barComponent

        InWindowMenuBar {
            // What the window's handlers saw: each chosen entry's title, and
            // whether its menu was still open when the command ran.
            property var chosen: []

            width: 500
            height: Math.max(minimum_height, 40)
            entries: [{ title: "File" }, { title: "Edit" }, { title: "View" }]
            sub_menu: entry => entry.title === "View" ? [] : [{ title: entry.title + " one" }, { title: entry.title + " two" }]
            onActivated: entry => chosen = chosen.concat([{ title: entry.title, open: submenu_open }])
        }
    }

    function init() {
        StylePalette.set_platform_appearance(StylePalette.Light, "#00000000")
    }

    function open_bar() {
        const bar = createTemporaryObject(barComponent, testCase)
        verify(bar !== null)
        return bar
    }

    function press(row) {
        mousePress(row, row.width / 2, row.height / 2)
        mouseRelease(row, row.width / 2, row.height / 2)
    }

    function titles(menu) {
        const rows = []
        for (let i = 0; i < menu.count; ++i)
            rows.push(menu.itemAt(i).text)
        return rows
    }

    function test_one_row_per_entry_left_to_right() {
        const bar = open_bar()
        compare(bar.height, 40)
        verify(bar.minimum_height < 40)
        const rows = [0, 1, 2].map(i => findChild(bar, "entry_" + i))
        compare(rows.map(r => findChild(r, "title").text), ["File", "Edit", "View"])
        compare(rows[0].x, 0)
        compare(rows[1].x, rows[0].width)
        compare(rows[2].x, rows[0].width + rows[1].width)
        verify(rows.every(r => r.height === 40))
        compare(findChild(bar, "background").color, Qt.color("#FFFFFF"))
    }

    function test_a_press_opens_the_entrys_menu_below_the_bar() {
        const bar = open_bar()
        const edit = findChild(bar, "entry_1")
        press(edit)
        const menu = bar.popup
        verify(menu !== null)
        tryCompare(menu, "opened", true)
        compare([menu.x, menu.y], [edit.x, 40])
        compare(titles(menu), ["Edit one", "Edit two"])
        compare(bar.current_index, 1)
        Screenshots.save(testCase, "Window/in_window_menu_open")
        menu.close()
        tryCompare(bar, "submenu_open", false)
    }

    function test_pointing_at_another_entry_moves_the_open_menu() {
        const bar = open_bar()
        const file = findChild(bar, "entry_0")
        const edit = findChild(bar, "entry_1")
        mouseMove(edit, edit.width / 2, 20)
        compare(bar.popup, null)
        mouseMove(file, file.width / 2, 20)
        press(file)
        const first = bar.popup
        tryCompare(first, "opened", true)
        mouseMove(edit, edit.width / 2, 20)
        tryVerify(() => bar.popup !== first && bar.popup.opened)
        compare(bar.popup.x, edit.x)
        compare(titles(bar.popup), ["Edit one", "Edit two"])
        tryCompare(first, "visible", false)
        // An entry without sub-entries opens an empty menu.
        mouseMove(findChild(bar, "entry_2"), 10, 20)
        tryCompare(bar, "current_index", 2)
        compare(bar.popup.count, 0)
        bar.close_popup()
    }

    function test_choosing_runs_the_command_then_closes() {
        const bar = open_bar()
        press(findChild(bar, "entry_0"))
        const menu = bar.popup
        tryCompare(menu, "opened", true)
        const item = menu.itemAt(1)
        mouseClick(item, item.width / 2, item.height / 2)
        compare(bar.chosen, [{ title: "File two", open: true }])
        compare(bar.popup, null)
        tryCompare(menu, "visible", false)
    }
}
