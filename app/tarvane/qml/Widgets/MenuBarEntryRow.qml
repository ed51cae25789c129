import QtQuick
import Tarvane.Editor

// One top-level entry of the in-window menu bar: the entry's title on a
// small rounded box that lights up under the pointer. A press of any button
// opens the entry's popup menu below the bar at the row's left edge; while
// another entry's menu is open, pointing at this row switches to it.
//
// `bar` is the menu bar that repeats the rows: it provides `current_index`,
// `current_entry`, `submenu_open` (whether the menu it opened last is still
// shown), `show_submenu(x, y)` and its minimum height.
Item {
    id: root

    property var bar: null
    // The menu entry shown; only its `title` is read, the whole record is passed on.
    property var entry: null
    property int index: 0

    readonly property bool dark: StylePalette.dark_color_scheme
    // 0 normal, 1 hover, 2 pressed.
    readonly property int visual_state: area.pressed ? 2 : area.containsMouse ? 1 : 0

    function activate() {
        if (root.bar === null)
            return
        root.bar.current_index = root.index
        root.bar.current_entry = root.entry
        const x = root.mapToItem(root.bar as Item, 0, 0).x
        root.bar.show_submenu(x, Math.max(root.bar.minimum_height || 0, 40))
    }

    function hovered() {
        if (root.bar === null || root.bar.current_index === root.index)
            return
        if (root.bar.submenu_open)
            root.activate()
    }

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    Rectangle {
        id: box

        objectName: "entry_box"
        implicitWidth: title.implicitWidth + 22
        implicitHeight: title.implicitHeight + 10
        width: Math.max(box.implicitWidth, 0)
        height: Math.max(box.implicitHeight, 0)
        x: (root.width - box.width) / 2
        y: (root.height - box.height) / 2
        radius: 3
        color: root.dark ? ["transparent", "#0FFFFFFF", "#0AFFFFFF"][root.visual_state]
                         : ["transparent", "#0A000000", "#0F000000"][root.visual_state]

        MouseArea {
            id: area

            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onPressed: root.activate()
            onContainsMouseChanged: if (area.containsMouse) root.hovered()
        }

        TextLabel {
            id: title

            objectName: "title"
            x: 11
            y: 4
            width: box.width - 22
            height: box.height - 10
            // 1.0766 × the window's 13 px default.
            font.pixelSize: 14
            color: root.visual_state === 2 ? (root.dark ? "#C9FFFFFF" : "#99000000")
                                           : (root.dark ? "#FFFFFFFF" : "#E6000000")
            text: root.entry && root.entry.title !== undefined ? String(root.entry.title) : ""
            Accessible.role: Accessible.StaticText
            Accessible.name: title.text
        }
    }
}
