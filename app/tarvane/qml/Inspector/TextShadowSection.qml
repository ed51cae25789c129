import QtQuick
import Tarvane
import Tarvane.Globals

// Delegates of the Loaders below read this file's root by id.
// qmllint disable unqualified

// The Shadow section of the text inspector: the header that switches the
// caption's shadow on and off and, while it is on, its colour, opacity, blur
// (both percentages) and distance rows.
Column {
    id: root

    property uiTextStyle text_style

    // "toggle_shadow" or "reset_shadow".
    signal style_edit(string edit)
    // A committed row value: "shadow_opacity", "shadow_blur" or "shadow_distance".
    signal style_number(string field, real value)
    // A colour picked for a style field ("shadow_color").
    signal style_color(string field, color value)

    spacing: 16

    TextSectionHeader {
        objectName: "shadow_header"
        width: root.width
        title: "Shadow ^"
        on: root.text_style.shadow_on
        onToggled: root.style_edit("toggle_shadow")
        onReset: root.style_edit("reset_shadow")
    }

    Loader {
        objectName: "TextShadowColorRow"
        active: root.text_style.shadow_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: TextColorRow {
            width: root.width
            shown_color: root.text_style.shadow_color
            onColor_picked: value => root.style_color("shadow_color", value)
        }
    }

    Loader {
        objectName: "TextShadowOpacityRow"
        active: root.text_style.shadow_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: ValueRow {
            width: root.width
            label: "Opacity"
            unit: "%"
            min: 0
            max: 100
            reset_value: 90
            value: root.text_style.shadow_opacity * 100
            onCommitted: v => root.style_number("shadow_opacity", v)
        }
    }

    Loader {
        objectName: "TextShadowBlurRow"
        active: root.text_style.shadow_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: ValueRow {
            width: root.width
            label: "Blur"
            unit: "%"
            min: 0
            max: 100
            reset_value: 15
            value: root.text_style.shadow_blur * 100
            onCommitted: v => root.style_number("shadow_blur", v)
        }
    }

    Loader {
        objectName: "TextShadowDistanceRow"
        active: root.text_style.shadow_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: ValueRow {
            width: root.width
            label: "Distance"
            min: 0
            max: 50
            reset_value: 5
            value: root.text_style.shadow_distance
            onCommitted: v => root.style_number("shadow_distance", v)
        }
    }
}
