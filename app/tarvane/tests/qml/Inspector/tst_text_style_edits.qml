import QtQuick
import QtTest
import Tarvane.Editor

// The names the text inspector uses for its style edits reach the right field.
TestCase {
    id: testCase

    name: "TextStyleEdits"

    function clip_style() {
        return UiRecords.make_text_style({ bold: true, case: 1, stroke_on: true, align_h: 2 })
    }

    function test_edit_data() {
        return [
            { tag: "bold", edit: "toggle_bold", field: "bold", value: false },
            { tag: "italic", edit: "toggle_italic", field: "italic", value: true },
            { tag: "underline", edit: "toggle_underline", field: "underline", value: true },
            { tag: "wrap", edit: "toggle_wrap", field: "wrap", value: false },
            { tag: "stroke", edit: "toggle_stroke", field: "stroke_on", value: false },
            { tag: "background", edit: "toggle_background", field: "background_on", value: true },
            { tag: "shadow", edit: "toggle_shadow", field: "shadow_on", value: true },
            { tag: "reset stroke", edit: "reset_stroke", field: "stroke_on", value: false },
            { tag: "upper of upper", edit: "toggle_upper_case", field: "case", value: 0 },
            { tag: "lower", edit: "toggle_lower_case", field: "case", value: 2 },
            { tag: "title", edit: "toggle_title_case", field: "case", value: 3 },
            { tag: "left", edit: "align_left", field: "align_h", value: 0 },
            { tag: "centre", edit: "align_center", field: "align_h", value: 1 },
            { tag: "top", edit: "align_top", field: "align_v", value: 0 },
            { tag: "bottom", edit: "align_bottom", field: "align_v", value: 2 }
        ]
    }

    function test_edit(data) {
        const style = TextStyleEdits.edited(clip_style(), data.edit)
        compare(style[data.field], data.value)
        verify(UiRecords.same_style(style, UiRecords.modified(clip_style(), { [data.field]: data.value })))
    }

    function test_unknown_edit_changes_nothing() {
        verify(UiRecords.same_style(TextStyleEdits.edited(clip_style(), "toggle_everything"), clip_style()))
        verify(UiRecords.same_style(TextStyleEdits.with_number(clip_style(), "weight", 3), clip_style()))
        verify(UiRecords.same_style(TextStyleEdits.with_color(clip_style(), "glow", "red"), clip_style()))
    }

    function test_number_data() {
        return [
            { tag: "size clamped", field: "size", value: 500, stored: 240 },
            { tag: "stroke width", field: "stroke_width", value: 12, stored: 12 },
            { tag: "background opacity", field: "background_opacity", value: 40, stored: 0.4 },
            { tag: "background radius", field: "background_radius", value: 150, stored: 1 },
            { tag: "shadow opacity", field: "shadow_opacity", value: 90, stored: 0.9 },
            { tag: "shadow blur", field: "shadow_blur", value: -10, stored: 0 },
            { tag: "shadow distance", field: "shadow_distance", value: 50, stored: 50 }
        ]
    }

    function test_number(data) {
        fuzzyCompare(TextStyleEdits.with_number(clip_style(), data.field, data.value)[data.field], data.stored, 1e-6)
    }

    function test_color_data() {
        return [
            { tag: "fill", field: "fill" },
            { tag: "stroke", field: "stroke_color" },
            { tag: "background", field: "background_color" },
            { tag: "shadow", field: "shadow_color" }
        ]
    }

    function test_color(data) {
        verify(UiRecords.same_color(TextStyleEdits.with_color(clip_style(), data.field, "#FF8A00")[data.field], "#FF8A00"))
    }

    function test_font_size() {
        compare(TextStyleEdits.stepped_font_size(8, -1), 8)
        compare(TextStyleEdits.stepped_font_size(90, 1), 91)
        compare(TextStyleEdits.typed_font_size(90, "300"), 240)
        compare(TextStyleEdits.typed_font_size(90, "90"), undefined)
        compare(TextStyleEdits.typed_font_size(90, "big"), undefined)
    }
}
