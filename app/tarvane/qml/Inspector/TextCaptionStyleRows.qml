import QtQuick
import Tarvane
import Tarvane.Globals

// The button delegates read their row by id.
// qmllint disable unqualified

// The caption style rows under the font size: Pattern, Case, Color,
// Spacing, Alignment and Wrap. Every control shows the clip's style and
// names the edit it asks for; the inspector applies it to the clip's style.
Column {
    id: root

    property uiTextStyle text_style

    // A named flag, case or alignment edit ("toggle_bold", "align_left", …).
    signal style_edit(string edit)
    signal letter_spacing_entered(real value)
    signal line_spacing_entered(real percent)
    // A fill colour picked from the swatch picker.
    signal fill_color_picked(color value)

    spacing: 16

    component ButtonRow: Item {
        id: button_row

        property alias label: title.text
        // The buttons: { name, caption, spoken, active, edit }.
        property var buttons: []
        // 10 px between buttons, less (down to 2) where the inspector is too
        // narrow for the row, so its last button is not cut off.
        readonly property real step: buttons.length < 2 ? 42
            : Math.max(34, Math.min(42, (width - 106 - 32) / (buttons.length - 1)))

        signal edit(string name)

        height: 28

        FieldLabel {
            id: title
        }

        Repeater {
            model: button_row.buttons

            delegate: TextStyleButton {
                required property var modelData
                required property int index

                objectName: modelData.name
                x: 106 + index * button_row.step
                caption: modelData.caption
                spoken: modelData.spoken
                active: modelData.active
                onActivated: button_row.edit(modelData.edit)
            }
        }
    }

    ButtonRow {
        objectName: "pattern_row"
        width: root.width
        label: "Pattern"
        buttons: [
            { name: "bold_button", caption: "B", spoken: "Bold", active: root.text_style.bold, edit: "toggle_bold" },
            { name: "underline_button", caption: "U", spoken: "Underline", active: root.text_style.underline, edit: "toggle_underline" },
            { name: "italic_button", caption: "I", spoken: "Italic", active: root.text_style.italic, edit: "toggle_italic" }
        ]
        onEdit: name => root.style_edit(name)
    }

    ButtonRow {
        objectName: "case_row"
        width: root.width
        label: "Case"
        buttons: [
            { name: "case_upper_button", caption: "TT", spoken: "Upper case", active: root.text_style.case === 1, edit: "toggle_upper_case" },
            { name: "case_lower_button", caption: "tt", spoken: "Lower case", active: root.text_style.case === 2, edit: "toggle_lower_case" },
            { name: "case_title_button", caption: "Tt", spoken: "Title case", active: root.text_style.case === 3, edit: "toggle_title_case" }
        ]
        onEdit: name => root.style_edit(name)
    }

    Item {
        objectName: "color_row"
        width: root.width
        height: 28

        FieldLabel {
            text: "Color"
        }

        // The pick is the inspector's to apply; the well shows the clip's
        // colour until the edited clip comes back.
        ColorWellButton {
            objectName: "fill_color_button"
            x: 106
            shown_color: root.text_style.fill
            popup_anchor: fill_color_anchor
            onPicked: value => root.fill_color_picked(value)
        }

        // The swatch picker opens under this free end of the row.
        Item {
            id: fill_color_anchor

            objectName: "fill_color_anchor"
            x: 220
            width: Math.max(parent.width - 220, 0)
            height: 28
        }
    }

    Item {
        objectName: "spacing_row"
        width: root.width
        height: 28

        FieldLabel {
            text: "Spacing"
        }

        // Letter spacing is typed within one canvas width either way: a gap
        // wider than the canvas leaves at most one glyph on it.
        NumberField {
            objectName: "letter_spacing_field"
            x: 106
            label: "C"
            value: root.text_style.letter_spacing
            min: -EditorState.project.timeline.canvas_width
            max: EditorState.project.timeline.canvas_width
            onEdited: value => root.letter_spacing_entered(value)
        }

        // Line spacing shows as a percentage: 120 for a factor of 1.2, typed
        // from 10 (the least the style keeps) to 1000.
        NumberField {
            objectName: "line_spacing_field"
            x: 208
            label: "L"
            value: root.text_style.line_spacing * 100
            min: 10
            max: 1000
            onEdited: value => root.line_spacing_entered(value)
        }
    }

    ButtonRow {
        objectName: "alignment_row"
        width: root.width
        label: "Alignment"
        buttons: [
            { name: "align_left_button", caption: "|<", spoken: "Align left", active: root.text_style.align_h === 0, edit: "align_left" },
            { name: "align_center_button", caption: "-", spoken: "Align centre", active: root.text_style.align_h === 1, edit: "align_center" },
            { name: "align_right_button", caption: ">|", spoken: "Align right", active: root.text_style.align_h === 2, edit: "align_right" },
            { name: "align_top_button", caption: "T", spoken: "Align top", active: root.text_style.align_v === 0, edit: "align_top" },
            { name: "align_middle_button", caption: "M", spoken: "Align middle", active: root.text_style.align_v === 1, edit: "align_middle" },
            { name: "align_bottom_button", caption: "B", spoken: "Align bottom", active: root.text_style.align_v === 2, edit: "align_bottom" }
        ]
        onEdit: name => root.style_edit(name)
    }

    ButtonRow {
        objectName: "wrap_row"
        width: root.width
        label: "Wrap"
        buttons: [
            { name: "wrap_button", caption: root.text_style.wrap ? "On" : "Off", spoken: "Wrap", active: root.text_style.wrap,
              edit: "toggle_wrap" }
        ]
        onEdit: name => root.style_edit(name)
    }
}
