import QtQuick
import Tarvane
import Tarvane.Editor

// The window's own menu bar, drawn where the platform shows no native one:
// one MenuBarEntryRow per top-level entry, left to right. A row opens the
// popup menu of its entry below the bar; the bar keeps which entry it opened
// last and the popup it opened, so that pointing at another entry while a
// menu is open moves the menu there.
//
// Entries are records with at least a `title`; the bar never looks further
// and hands them back whole.
Item {
    id: root

    // The top-level entries, in menu order.
    property var entries: []
    // Answers the sub-entries of a top-level entry (entry => list of entries).
    property var sub_menu: null

    // The entry whose popup menu was opened last, written by the rows.
    property int current_index: -1
    property var current_entry: null
    // The popup menu the bar opened last, or null.
    property var popup: null
    // The popup menu's component, compiled when a menu first opens: the menu
    // is one of the toolkit's controls, which nothing else of the window
    // needs before then.
    property Component popup_component: null
    readonly property bool submenu_open: root.popup !== null && root.popup.visible
    // The tallest entry box: the height the bar needs at least.
    readonly property real minimum_height: {
        let tallest = 0
        for (let i = 0; i < entryRepeater.count; ++i) {
            const row = entryRepeater.itemAt(i)
            if (row)
                tallest = Math.max(tallest, row.implicitHeight)
        }
        return tallest
    }

    // An entry was chosen in one of the bar's popup menus.
    signal activated(var entry)

    // Opens the popup menu of `current_entry` at (x, y) in the bar, in place
    // of the one the bar opened before.
    function show_submenu(x, y) {
        const ask = root.sub_menu
        const answer = typeof ask === "function" ? ask(root.current_entry) : []
        if (root.popup_component === null)
            root.popup_component = Qt.createComponent("InWindowMenuBarPopup.qml")
        const next = root.popup_component.createObject(root, { x: x, y: y, bar: root, entries: answer ? answer : [] })
        if (next === null) {
            console.warn("InWindowMenuBar: the popup menu could not be created")
            return
        }
        root.close_popup()
        root.popup = next
        next.open()
    }

    // The command runs first; the menu closes afterwards.
    function on_activated(entry) {
        root.activated(entry)
        root.close_popup()
    }

    function close_popup() {
        const shown = root.popup
        root.popup = null
        if (shown)
            shown.close()
    }

    implicitWidth: entryRow.implicitWidth
    implicitHeight: Math.max(root.minimum_height, 40)

    // The bar's own face, in the palette's scheme like its entries, so their
    // titles read on it whatever the window draws below.
    Rectangle {
        objectName: "background"
        anchors.fill: parent
        color: StylePalette.background
    }

    Row {
        id: entryRow

        height: root.height

        Repeater {
            id: entryRepeater

            model: root.entries

            // A delegate reaches the bar by id.
            // qmllint disable unqualified
            MenuBarEntryRow {
                // The row's own index is the one the repeater hands over.
                required index
                required property var modelData

                objectName: "entry_" + index
                bar: root
                entry: modelData
                width: implicitWidth
                height: root.height
            }
            // qmllint enable unqualified
        }
    }
}
