import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals

// The canvas background picker: the editor's 24 swatch colours in three
// rows of eight on a small floating panel, opened under the Background
// row. A click outside closes it; a pick is reported through `picked` and
// the opener closes it.
Popup {
    id: root

    signal picked(color value)

    x: 0
    y: 32
    width: 268
    height: 108
    padding: 0
    modal: false
    focus: false
    closePolicy: Popup.CloseOnPressOutside
    background: null

    onClosed: root.destroy()

    Item {
        anchors.fill: parent

        CardShadow {
            objectName: "background_popup_shadow"
            anchors.fill: parent
            radius: 6
            offset_y: 6
            blur: 24
        }

        Rectangle {
            objectName: "background_popup_panel"
            anchors.fill: parent
            radius: 6
            color: "#1A2030"
            border.width: 1
            border.color: "#1FFFFFFF"

            Column {
                x: 10
                y: 10
                spacing: 8

                Repeater {
                    model: UiColor.swatch_rows

                    Row {
                        id: swatch_row

                        required property var modelData
                        required property int index

                        objectName: "swatch_row_" + swatch_row.index
                        spacing: 8

                        Repeater {
                            model: swatch_row.modelData

                            CanvasBackgroundSwatch {
                                required property color modelData

                                swatch_color: modelData
                                onPicked: value => root.picked(value)
                            }
                        }
                    }
                }
            }
        }
    }
}
