import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Editor

// The editor's colour picker: the shared palette in rows of swatches on a
// small floating panel, opened 32 px below its parent's top and moved back
// inside the window, 8 px from its edge, where it would cross one (a row at
// the window's right edge opens it further left). A press outside
// closes it; a pick is reported through `picked` and the opener closes it.
// It takes the keyboard while it is open, so Escape closes the picker alone,
// not the selection or the dialog behind it. The panel is as large as its
// rows need, so every swatch lies inside it.
Popup {
    id: root

    property var palette: UiColor.swatch_rows
    // The colour ringed in the picker.
    property color current_color

    signal picked(color value)

    x: 0
    y: 32
    margins: 8
    width: swatch_column.implicitWidth + 20
    height: swatch_column.implicitHeight + 20
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    background: null

    onClosed: root.destroy()

    Item {
        anchors.fill: parent

        CardShadow {
            objectName: "swatch_popup_shadow"
            anchors.fill: parent
            radius: 6
            offset_y: 6
            blur: 24
        }

        Rectangle {
            objectName: "swatch_popup_panel"
            anchors.fill: parent
            radius: 6
            color: "#1A2030"
            border.width: 1
            border.color: "#1FFFFFFF"

            Column {
                id: swatch_column

                x: 10
                y: 10
                spacing: 8

                Repeater {
                    model: root.palette

                    Row {
                        id: swatch_row

                        required property var modelData
                        required property int index

                        objectName: "swatch_row_" + swatch_row.index
                        spacing: 8

                        Repeater {
                            model: swatch_row.modelData

                            ColorSwatch {
                                required property color modelData

                                swatch_color: modelData
                                current_color: root.current_color // qmllint disable unqualified
                                onPicked: value => root.picked(value)
                            }
                        }
                    }
                }
            }
        }
    }
}
