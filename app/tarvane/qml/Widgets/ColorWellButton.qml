import QtQuick
import Tarvane
import Tarvane.Globals

// The 104 × 28 colour button of a "Color" or "Background" row: a well
// showing the colour and a small "v". A click opens the swatch picker 32 px
// below `popup_anchor`'s top (above this button near the window's bottom),
// closing one this button opened before; a pick reports the colour, closes
// the picker and counts one interaction. The well follows `shown_color` (the
// colour as published), not the pick.
Rectangle {
    id: root

    property color shown_color
    property Item popup_anchor: root
    // The open picker, else null (a picker that closes destroys itself,
    // which empties this too).
    property ColorSwatchPopup popup: null

    signal picked(color value)

    function open_popup() {
        root.close_popup()
        const popup = popupComponent.createObject(root.popup_anchor)
        if (popup === null) {
            console.warn("ColorWellButton: the swatch picker could not be created")
            return
        }
        root.popup = popup
        popup.open()
    }

    function close_popup() {
        const shown = root.popup
        root.popup = null
        if (shown)
            shown.close()
    }

    // The owner's edit runs while the picker is still open; the picker is
    // closed even when the edit changed nothing.
    function pick(value) {
        root.picked(value)
        root.close_popup()
        AppState.bump_interaction()
    }

    width: 104
    height: 28
    implicitWidth: 104
    implicitHeight: 28
    radius: 3
    color: "#10FFFFFF"

    Component {
        id: popupComponent

        ColorSwatchPopup {
            opener: root // qmllint disable unqualified
            current_color: root.shown_color // qmllint disable unqualified
            onPicked: value => root.pick(value)
        }
    }

    Rectangle {
        objectName: "color_well"
        x: 3
        y: 3
        width: 76
        height: 22
        radius: 3
        color: root.shown_color
        border.width: 1
        border.color: "#1FFFFFFF"
    }

    TextLabel {
        objectName: "drop_mark"
        x: 82
        width: 18
        height: 28
        text: "v"
        font.pixelSize: 11
        font.weight: 400
        color: "#5C6578"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        objectName: "color_touch"
        anchors.fill: parent
        onClicked: root.open_popup()
    }
}
