import QtQuick
import QtTest
import Tarvane
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "MenuBarEntryRow"
    width: 400
    height: 100
    visible: true
    when: windowShown

    // A menu bar as the window's layer provides it, recording what the rows ask.
    Component {
        id: barComponent

        Rectangle {
            id: bar

            property int current_index: -1
            property var current_entry: null
            property bool submenu_open: false
            property real minimum_height: 30
            property var opened: []

            function show_submenu(x, y) {
                bar.opened = bar.opened.concat([{ x: x, y: y, title: bar.current_entry.title }])
                bar.submenu_open = true
            }

            width: 400
            height: 30
            color: "#F3F3F3"

            Row {
                MenuBarEntryRow {
                    objectName: "row_0"
                    bar: bar
                    entry: ({ title: "File" })
                    index: 0
                    width: implicitWidth
                    height: 30
                }

                MenuBarEntryRow {
                    objectName: "row_1"
                    bar: bar
                    entry: ({ title: "Edit" })
                    index: 1
                    width: implicitWidth
                    height: 30
                }

                MenuBarEntryRow {
                    objectName: "row_2"
                    bar: bar
                    entry: ({ title: "View" })
                    index: 2
                    width: implicitWidth
                    height: 30
                }
            }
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

    function test_any_button_opens_the_menu_below_the_bar_data() {
        return [
            { tag: "left", button: Qt.LeftButton },
            { tag: "right", button: Qt.RightButton },
        ]
    }

    function test_any_button_opens_the_menu_below_the_bar(data) {
        const bar = open_bar()
        const row = findChild(bar, "row_1")
        mousePress(row, row.width / 2, 15, data.button)
        mouseRelease(row, row.width / 2, 15, data.button)
        compare(bar.current_index, 1)
        compare(bar.opened.length, 1)
        compare(bar.opened[0].title, "Edit")
        compare(bar.opened[0].x, row.x)
        compare(bar.opened[0].y, 40)  // the bar's minimum height is below 40
    }

    function test_hover_switches_only_while_a_menu_is_open() {
        const bar = open_bar()
        const file = findChild(bar, "row_0")
        const edit = findChild(bar, "row_1")
        mouseMove(edit, edit.width / 2, 15)
        compare(bar.opened.length, 0)
        compare(findChild(edit, "entry_box").color, Qt.color("#0A000000"))
        Screenshots.save(bar, "Widgets/menu_bar_entry_hover")
        mouseMove(file, file.width / 2, 15)
        mousePress(file, file.width / 2, 15)
        mouseRelease(file, file.width / 2, 15)
        mouseMove(edit, edit.width / 2, 15)
        compare(bar.opened.length, 2)
        compare(bar.opened[1].title, "Edit")
        compare(bar.opened[1].x, edit.x)
        mouseMove(file, file.width / 2, 15)
        compare(bar.opened.length, 3)
        compare(bar.current_index, 0)
    }

    function test_pressed_look_data() {
        return [
            { tag: "light", scheme: StylePalette.Light, face: "#0F000000", text: "#99000000" },
            { tag: "dark", scheme: StylePalette.Dark, face: "#0AFFFFFF", text: "#C9FFFFFF" },
        ]
    }

    function test_pressed_look(data) {
        StylePalette.set_platform_appearance(data.scheme, "#00000000")
        const row = findChild(open_bar(), "row_2")
        mousePress(row, row.width / 2, 15)
        compare(findChild(row, "entry_box").color, Qt.color(data.face))
        compare(findChild(row, "title").color, Qt.color(data.text))
        mouseRelease(row, row.width / 2, 15)
    }
}
