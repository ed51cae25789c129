import QtQuick
import QtQuick.Controls
import Tarvane

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The option list of a Select, built afresh at every opening: as wide as the
// field, 260 px high, 4 px below it, an optional search field over a
// scrolling column of 26 px option rows. It lists the field's options as they
// stand (whoever supplies them filters by the search text) and always opens
// scrolled to the top. The list takes the keyboard while it is open, so
// Escape closes the list alone, not the selection behind it; a searchable
// list gives it to its search field, so typing filters at once. Up and Down
// move a mark over the options (from the field's value), scrolling it into
// view; Return or Enter (and Space, without a search field) choose it.
Popup {
    id: root

    // The Select that opened the list.
    readonly property var field: root.parent
    readonly property var options: root.field && root.field.options ? root.field.options : []
    readonly property bool searchable: !!(root.field && root.field.searchable)
    readonly property real list_width: Math.fround(root.width - 16)
    readonly property real list_top: root.searchable ? 42 : 8
    // The option the arrow keys have reached, -1 for none.
    property int marked: root.options.indexOf(root.field ? root.field.value : "")

    function move_mark(step) {
        const count = root.options.length
        if (count === 0)
            return
        root.marked = Math.max(Math.min(root.marked < 0 ? 0 : root.marked + step, count - 1), 0)
        const top = 26 * root.marked
        if (top < -list_view.viewport_y)
            list_view.scroll_to_y(top)
        else if (top + 26 > list_view.height - list_view.viewport_y)
            list_view.scroll_to_y(top + 26 - list_view.height)
    }

    function choose(text) {
        const field = root.field
        if (field) {
            field.selected(text)
            field.close_popup()
        }
        AppState.bump_interaction()
    }

    x: 0
    y: 32
    width: root.field ? root.field.width : 0
    height: 260
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    onOpened: {
        const search = search_field.item
        if (search)
            search.take_focus()
    }
    onClosed: root.destroy()

    background: Item {
        // The shadow: the panel's shape, darker and 6 px lower.
        Rectangle {
            y: 6
            width: parent.width
            height: parent.height
            radius: 6
            color: "#40000000"
        }

        Rectangle {
            objectName: "panel"
            width: parent.width
            height: parent.height
            radius: 6
            color: "#1A2030"
            border.width: 1
            border.color: "#1FFFFFFF"
        }
    }

    Item {
        objectName: "list_keys"
        focus: true

        // The search field, while it holds the keys, lets these through.
        Keys.onPressed: event => {
            event.accepted = false
            if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                return
            if (event.key === Qt.Key_Down) {
                root.move_mark(1)
            } else if (event.key === Qt.Key_Up) {
                root.move_mark(-1)
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                       || (event.key === Qt.Key_Space && !root.searchable)) {
                if (root.marked >= 0 && root.marked < root.options.length)
                    root.choose(root.options[root.marked])
            } else {
                return
            }
            event.accepted = true
        }

        Loader {
            id: search_field

            objectName: "SelectPopupSearchField"
            x: 8
            y: 8
            active: root.searchable
            visible: active
            asynchronous: false
            sourceComponent: SelectPopupSearchField {
                width: root.list_width
                field: root.field
            }
        }

        FadingScrollView {
            id: list_view

            objectName: "list_area"
            x: 8
            y: root.list_top
            width: root.list_width
            height: Math.max(0, 260 - root.list_top - 8)
            content_width: root.list_width
            content_height: 26 * option_rows.count

            Repeater {
                id: option_rows

                // qmllint disable unqualified
                model: root.options

                // A row scrolled out of the list is hidden, so assistive
                // technology hears it is not showing.
                SelectPopupOptionRow {
                    required property int index
                    required property string modelData

                    y: 26 * index
                    visible: y + height > -list_view.viewport_y && y < list_view.height - list_view.viewport_y
                    width: root.list_width
                    option_text: modelData
                    marked: index === root.marked
                    selected: root.field ? modelData === root.field.value : modelData === ""
                    onChosen: root.choose(modelData)
                }
                // qmllint enable unqualified
            }
        }
    }
}
