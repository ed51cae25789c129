import QtQuick
import Tarvane
import Tarvane.Globals

// Delegates of the Loaders below read this file's root by id.
// qmllint disable unqualified

// The Background section of the text inspector: the header that switches the
// box behind the caption on and off and, while it is on, its colour and its
// opacity and corner rows, shown and entered as percentages.
Column {
    id: root

    property uiTextStyle text_style

    // "toggle_background" or "reset_background".
    signal style_edit(string edit)
    // A committed row value: "background_opacity" or "background_radius".
    signal style_number(string field, real value)
    // A colour picked for a style field ("background_color").
    signal style_color(string field, color value)

    spacing: 16

    TextSectionHeader {
        objectName: "background_header"
        width: root.width
        title: "Background ^"
        on: root.text_style.background_on
        onToggled: root.style_edit("toggle_background")
        onReset: root.style_edit("reset_background")
    }

    Loader {
        objectName: "TextBackgroundColorRow"
        active: root.text_style.background_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: TextColorRow {
            width: root.width
            shown_color: root.text_style.background_color
            onColor_picked: value => root.style_color("background_color", value)
        }
    }

    Loader {
        objectName: "TextBackgroundOpacityRow"
        active: root.text_style.background_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: ValueRow {
            width: root.width
            label: "Opacity"
            unit: "%"
            min: 0
            max: 100
            reset_value: 100
            value: root.text_style.background_opacity * 100
            onCommitted: v => root.style_number("background_opacity", v)
        }
    }

    Loader {
        objectName: "TextBackgroundRoundedRow"
        active: root.text_style.background_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: ValueRow {
            width: root.width
            label: "Rounded"
            unit: "%"
            min: 0
            max: 100
            reset_value: 0
            value: root.text_style.background_radius * 100
            onCommitted: v => root.style_number("background_radius", v)
        }
    }
}
