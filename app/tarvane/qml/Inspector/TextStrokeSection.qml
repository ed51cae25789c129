import QtQuick
import Tarvane
import Tarvane.Globals

// Delegates of the Loaders below read this file's root by id.
// qmllint disable unqualified

// The Stroke section of the text inspector: the header that switches the
// caption's outline on and off and, while it is on, its colour and thickness
// rows. The section edits nothing itself: it names the edit and the inspector
// applies it to the clip's style.
Column {
    id: root

    property uiTextStyle text_style

    // "toggle_stroke" or "reset_stroke".
    signal style_edit(string edit)
    // A committed row value for a style field ("stroke_width").
    signal style_number(string field, real value)
    // A colour picked for a style field ("stroke_color").
    signal style_color(string field, color value)

    spacing: 16

    TextSectionHeader {
        objectName: "stroke_header"
        width: root.width
        title: "Stroke ^"
        on: root.text_style.stroke_on
        onToggled: root.style_edit("toggle_stroke")
        onReset: root.style_edit("reset_stroke")
    }

    Loader {
        objectName: "TextStrokeColorRow"
        active: root.text_style.stroke_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: TextColorRow {
            width: root.width
            shown_color: root.text_style.stroke_color
            onColor_picked: value => root.style_color("stroke_color", value)
        }
    }

    Loader {
        objectName: "TextStrokeThicknessRow"
        active: root.text_style.stroke_on
        visible: active
        asynchronous: false
        width: root.width
        sourceComponent: ValueRow {
            width: root.width
            label: "Thickness"
            min: 0
            max: 40
            reset_value: 6
            value: root.text_style.stroke_width
            onCommitted: v => root.style_number("stroke_width", v)
        }
    }
}
