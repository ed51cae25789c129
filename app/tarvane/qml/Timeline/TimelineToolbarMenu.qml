import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals

// The menu behind the timeline toolbar's "»" button: the toolbar's controls
// that did not fit its row, in row order, as rows of the editor's popup
// lists. Each row follows its button live (its title, its key, dimmed while
// the button is disabled, lit while a toggle is on) and a click runs the
// button's own command and closes the menu. The zoom slider, when it did not
// fit, is a slider row at the end.
Popup {
    id: root

    // The toolbar's buttons that the row could not show (ToolbarButton).
    property var buttons: []
    property bool with_slider: false
    property real zoom_position: 0

    signal zoom_requested(real value)

    readonly property real slider_height: root.with_slider ? 32 : 0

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
                minimum: 0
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
