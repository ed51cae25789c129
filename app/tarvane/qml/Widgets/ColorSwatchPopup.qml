import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Editor

// The editor's colour picker: the shared palette in rows of swatches on a
// small floating panel, opened 32 px below its parent's top, or, where it
// would cross the window's bottom edge there, above its `opener` (its bottom
// at the opener's top), so it never hides the swatch it came from. Where it
// fits neither way, or would cross a side, it is moved back inside the
// window, 8 px from its edge (a row at the window's right edge opens it
// further left). A press outside closes it; a pick is reported through
// `picked` and the opener closes it.
// It takes the keyboard while it is open, so Escape closes the picker alone,
// not the selection or the dialog behind it. The panel is as large as its
// rows need, so every swatch lies inside it.
Popup {
    id: root

    property var palette: UiColor.swatch_rows
    // The colour ringed in the picker.
    property color current_color

    // The swatch the picker opens from; it opens above this where it does
    // not fit below.
    property Item opener: root.parent

    signal picked(color value)

    // Below the parent's top, else above the opener, else below again for
    // the margins to pull inside the window. Counted as it opens, from
    // where the opener then lies in the window.
    function place() {
        const anchor = root.parent
        const window_height = anchor && anchor.Window.window ? anchor.Window.window.height : 0
        if (!anchor || !root.opener || window_height <= 0)
            return 32
        const below = anchor.mapToItem(null, 0, 32).y
        if (below + root.height <= window_height - root.margins)
            return 32
        const opener_top = root.opener.mapToItem(anchor, 0, 0).y
        if (root.opener.mapToItem(null, 0, 0).y - root.height >= root.margins)
            return opener_top - root.height
        return 32
    }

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

    onAboutToShow: root.y = root.place()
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
