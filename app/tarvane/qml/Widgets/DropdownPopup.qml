import QtQuick
import Tarvane
import QtQuick.Controls
import Tarvane.Editor

// The option list of a DialogDropdown, created by the field at each opening
// and destroyed when it closes. It opens over the field (4 px above it, so
// the first row covers the field) and shows at most six 40 px rows. Up and
// Down move the field's mark over the options; Return or a click chooses
// the marked one, Escape closes the list and chooses nothing.
Popup {
    id: root

    // The DialogDropdown that opened the list.
    readonly property var field: root.parent
    readonly property int row_count: root.field ? root.field.row_count : 0
    readonly property bool dark: StylePalette.dark_color_scheme

    function take_focus() {
        keys.forceActiveFocus()
    }

    x: 0
    y: -4
    width: root.field ? root.field.width : 0
    height: Math.min(root.row_count, 6) * 40 + 8
    padding: 0
    modal: false
    focus: true
    background: null

    onClosed: root.destroy()

    FocusScope {
        id: keys

        anchors.fill: parent
        objectName: "list_focus"
        activeFocusOnTab: true

        onActiveFocusChanged: if (root.field) root.field.list_has_focus = keys.activeFocus

        Keys.onPressed: event => {
            event.accepted = false
            if (!root.field)
                return
            const field = root.field
            if (event.key === Qt.Key_Up) {
                field.list_index = Math.max(field.list_index - 1, 0)
            } else if (event.key === Qt.Key_Down) {
                field.list_index = Math.max(Math.min(field.list_index + 1, root.row_count - 1), 0)
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (root.row_count > 0)
                    field.select(field.list_index)
                field.close_popup()
            } else if (event.key === Qt.Key_Escape) {
                field.close_popup()
            } else {
                return
            }
            event.accepted = true
        }

        // The panel's shadow: a soft darker copy of its shape, 8 px lower.
        Rectangle {
            x: 0
            y: 8
            width: keys.width
            height: keys.height
            radius: 7
            color: root.dark ? "#42000000" : "#24000000"
            opacity: 0.6
        }

        Rectangle {
            objectName: "panel"
            anchors.fill: parent
            radius: 7
            color: root.dark ? "#2C2C2C" : "#F0F0F0"

            Rectangle {
                anchors.fill: parent
                radius: 7
                color: "transparent"
                border.width: 1
                border.color: root.dark ? "#33000000" : "#0F000000"
            }

            DropdownScrollView {
                id: view

                objectName: "scroll_view"
                anchors.fill: parent
                content_height: root.row_count * 40 + 8
                offset_y: root.field ? root.field.list_scroll_offset : 0

                Repeater {
                    model: root.row_count

                    // A delegate reaches the popup by id.
                    // qmllint disable unqualified
                    DropdownPopupRow {
                        required property int index

                        objectName: "row_" + index
                        field: root.field
                        row_index: index
                        option_text: root.field ? root.field.row_text(index) : ""
                        x: 4
                        y: 4 + index * 40
                        width: view.content_width - 8
                        height: 40
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
}
