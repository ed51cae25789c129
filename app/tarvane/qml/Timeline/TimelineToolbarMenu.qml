import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals

// The menu behind the timeline toolbar's "»" button: the toolbar's controls
// that did not fit its row, in row order, as rows of the editor's popup
// lists. Each row follows its button live (its title, its key, dimmed while
// the button is disabled, lit while a toggle is on) and a click runs the
// button's own command and closes the menu. The keys work it as the window's
// other menus: Up and Down move a mark over the enabled rows, Return or Space
// choose the marked one, Escape closes the menu. The zoom slider, when it did
// not fit, is a slider row at the end, for the pointer (Zoom in and Zoom out
// are rows of their own).
Popup {
    id: root

    // The toolbar's buttons that the row could not show (ToolbarButton).
    property var buttons: []
    property bool with_slider: false
    property real zoom_position: 0
    // The slider's lowest position, the widest zoom (its highest is 100).
    property real zoom_minimum: 0

    signal zoom_requested(real value)

    readonly property real slider_height: root.with_slider ? 32 : 0
    // The row the arrow keys have reached, -1 before the first.
    property int marked: -1

    // The next enabled row from `from` in `step`'s direction, or `from`
    // where there is none.
    function enabled_row_after(from, step) {
        for (let at = from + step; at >= 0 && at < root.buttons.length; at += step) {
            if (root.buttons[at].enabled)
                return at
        }
        return from
    }

    function choose(button) {
        if (!button.enabled)
            return
        root.close()
        AppState.bump_interaction()
        button.clicked()
    }

    objectName: "TimelineToolbarMenu"
    width: 216
    height: 8 + root.buttons.length * 26 + root.slider_height + 8
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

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

    contentItem: Item {
        objectName: "menu_keys"
        focus: true

        Keys.onPressed: event => {
            event.accepted = false
            if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                return
            if (event.key === Qt.Key_Down) {
                root.marked = root.enabled_row_after(root.marked, 1)
            } else if (event.key === Qt.Key_Up) {
                root.marked = root.enabled_row_after(root.marked < 0 ? root.buttons.length : root.marked, -1)
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                if (root.marked >= 0 && root.marked < root.buttons.length)
                    root.choose(root.buttons[root.marked])
            } else {
                // Escape goes on to the menu, which closes on it.
                return
            }
            event.accepted = true
        }

        Repeater {
            model: root.buttons

            // qmllint disable unqualified
            TimelineToolbarMenuRow {
                required property int index
                required property var modelData

                button: modelData
                objectName: "overflow_" + modelData.objectName
                x: 8
                y: 8 + 26 * index
                width: root.width - 16
                marked: index === root.marked
                onChosen: root.choose(modelData)
            }
            // qmllint enable unqualified
        }

        Item {
            objectName: "overflow_zoom"
            visible: root.with_slider
            x: 8
            y: 8 + root.buttons.length * 26
            width: root.width - 16
            height: root.slider_height

            TextLabel {
                x: 8
                height: parent.height
                text: "Zoom"
                font.pixelSize: 13
                font.weight: 400
                verticalAlignment: Text.AlignVCenter
                color: "#EEF0F4"
                Accessible.ignored: true
            }

            ValueSlider {
                objectName: "overflow_zoom_slider"
                name: "Zoom"
                x: parent.width - 8 - width
                y: (parent.height - height) / 2
                width: 110
                height: 24
                minimum: root.zoom_minimum
                maximum: 100
                onChanged: value => root.zoom_requested(value)

                // As on the toolbar: the slider's own drag assigns `value`,
                // which would cut a plain binding.
                Binding on value {
                    value: root.zoom_position
                }
            }
        }
    }
}
