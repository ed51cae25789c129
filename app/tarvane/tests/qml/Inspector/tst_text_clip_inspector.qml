import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "TextClipInspector"
    width: 820
    height: 1000
    visible: true
    when: windowShown

    Component {
        id: inspectorComponent

        TextClipInspector {
            width: 400
            height: 980
        }
    }

    SignalSpy {
        id: inspectorCalls

        target: InspectorState
        signalName: "invoked"
    }

    SignalSpy {
        id: editorCalls

        target: EditorState
        signalName: "invoked"
    }

    function clip(style) {
        return UiRecords.make_clip({ id: "7", kind: "text", text: "Hello", start: 0, duration: 100, style: style,
                                     position_x: 0.5, position_y: 0.5, anchor_x: 0.5, anchor_y: 0.5, scale: 1,
                                     opacity: 1, content_width: 400, content_height: 100 })
    }

    function make(style) {
        TestGlobals.set(EditorState, "project",
                        UiRecords.make_projection({ timeline: { canvas_width: 1920, canvas_height: 1080 } }))
        TimelineState.playhead = 10
        const inspector = createTemporaryObject(inspectorComponent, testCase, { clip: clip(style) })
        verify(inspector !== null)
        inspectorCalls.clear()
        editorCalls.clear()
        return inspector
    }

    // Scrolls the inspector's body so that `item` is in view, for a click.
    function reveal(inspector, item) {
        const column = findChild(inspector, "column")
        findChild(inspector, "body_scroll").scroll_to_y(item.mapToItem(column, 0, 0).y - 100)
        return item
    }

    function calls(spy, name) {
        return spy.signalArguments.filter(args => args[0] === name).map(args => args[1])
    }

    function cleanup() {
        PreviewState.override_active = false
        PreviewState.override_commit_pending = false
        PreviewState.override_clip = ""
    }

    // The (clip id, caption, style) of each set_generator, in order.
    function sent() {
        return inspectorCalls.signalArguments.filter(args => args[0] === "set_generator").map(args => args[1])
    }

    function sent_styles() {
        return sent().map(args => args[2])
    }

    // Types `text` into the row's entry as a user does and confirms it.
    function commit(row, text) {
        const entry = findChild(row, "entry")
        entry.forceActiveFocus()
        entry.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
    }

    function test_decoration_follows_the_clip_data() {
        return [
            { tag: "stroke", section: "stroke_section", flag: "stroke_on", rows: ["TextStrokeThicknessRow"] },
            { tag: "background", section: "background_section", flag: "background_on",
              rows: ["TextBackgroundOpacityRow", "TextBackgroundRoundedRow"] },
            { tag: "shadow", section: "shadow_section", flag: "shadow_on",
              rows: ["TextShadowOpacityRow", "TextShadowBlurRow", "TextShadowDistanceRow"] }
        ]
    }

    // Off: grey title, empty disabled link, no rows; a click on the title or
    // the switch sends the decoration on and counts as an interaction.
    function test_decoration_follows_the_clip(data) {
        const off = make({})
        const section = findChild(off, data.section)
        const title = findChild(section, "title")
        compare(title.color, Qt.color("#9AA3B5"))
        compare(findChild(section, "reset_label").text, "")
        verify(!findChild(section, "reset_touch").enabled)
        for (const row of data.rows)
            compare(findChild(section, row).item, null, row)

        reveal(off, section)
        const count = AppState.interaction_count
        mouseClick(findChild(section, "toggle_touch"))
        mouseClick(findChild(section, "title_touch"))
        compare(AppState.interaction_count, count + 2)
        const styles = sent_styles()
        compare(styles.length, 2)
        // The clip has not come back yet: the second click starts from the
        // first one's style and switches the decoration off again.
        verify(styles[0][data.flag])
        verify(!styles[1][data.flag])

        const on = make({ [data.flag]: true })
        const on_section = findChild(on, data.section)
        compare(findChild(on_section, "title").color, Qt.color("#EEF0F4"))
        compare(findChild(on_section, "reset_label").text, "reset")
        for (const row of data.rows)
            verify(findChild(on_section, row).item !== null, row)
        reveal(on, on_section)
        mouseClick(findChild(on_section, "reset_touch"))
        compare(sent_styles().length, 1)
        verify(!sent_styles()[0][data.flag])
        Screenshots.save(on, "Inspector/text_" + data.tag)
    }

    function test_rows_store_their_field_data() {
        return [
            { tag: "rounded", flags: { background_on: true }, row: "TextBackgroundRoundedRow", text: "150",
              field: "background_radius", stored: 1 },
            { tag: "blur", flags: { shadow_on: true }, row: "TextShadowBlurRow", text: "45",
              field: "shadow_blur", stored: 0.45 },
            { tag: "thickness", flags: { stroke_on: true }, row: "TextStrokeThicknessRow", text: "12",
              field: "stroke_width", stored: 12 }
        ]
    }

    function test_rows_store_their_field(data) {
        const inspector = make(data.flags)
        commit(findChild(inspector, data.row).item, data.text)
        const styles = sent_styles()
        compare(styles.length, 1)
        fuzzyCompare(styles[0][data.field], data.stored, 1e-6)
        compare(sent()[0][0], "7")
        compare(sent()[0][1], "Hello")
    }

    // Turning a decoration off keeps its colour and sizes.
    function test_reset_keeps_the_decoration_values() {
        const inspector = make({ stroke_on: true, stroke_width: 9, stroke_color: "#FF0000" })
        mouseClick(findChild(reveal(inspector, findChild(inspector, "stroke_section")), "reset_touch"))
        const style = sent_styles()[0]
        verify(!style.stroke_on)
        compare(style.stroke_width, 9)
        verify(UiRecords.same_color(style.stroke_color, "#FF0000"))
    }

    // The Glow header is drawn but reacts to nothing, not even the counter.
    function test_glow_reacts_to_nothing() {
        const inspector = make({})
        const glow = reveal(inspector, findChild(inspector, "glow_section"))
        const count = AppState.interaction_count
        for (const name of ["toggle_touch", "title_touch", "reset_touch"]) {
            verify(!findChild(glow, name).enabled, name)
            mouseClick(findChild(glow, name))
        }
        compare(AppState.interaction_count, count)
        compare(sent().length, 0)
        compare(findChild(glow, "reset_label").text, "")
    }

    function test_caption_buttons_data() {
        return [
            { tag: "bold", style: {}, button: "bold_button", active: false, field: "bold", sent: true },
            { tag: "underline", style: {}, button: "underline_button", active: false, field: "underline", sent: true },
            { tag: "italic off", style: { italic: true }, button: "italic_button", active: true, field: "italic",
              sent: false },
            { tag: "upper of upper", style: { case: 1 }, button: "case_upper_button", active: true, field: "case",
              sent: 0 },
            { tag: "lower of upper", style: { case: 1 }, button: "case_lower_button", active: false, field: "case",
              sent: 2 },
            { tag: "title", style: {}, button: "case_title_button", active: false, field: "case", sent: 3 },
            { tag: "left", style: { align_h: 1 }, button: "align_left_button", active: false, field: "align_h",
              sent: 0 },
            { tag: "right", style: { align_h: 1 }, button: "align_right_button", active: false, field: "align_h",
              sent: 2 },
            { tag: "top", style: { align_v: 1 }, button: "align_top_button", active: false, field: "align_v",
              sent: 0 },
            { tag: "bottom", style: { align_v: 1 }, button: "align_bottom_button", active: false, field: "align_v",
              sent: 2 },
            { tag: "wrap off", style: { wrap: true }, button: "wrap_button", active: true, field: "wrap",
              sent: false }
        ]
    }

    // A button shows the clip's value dark grey and sends its edit of the
    // clip's style, counting one interaction.
    function test_caption_buttons(data) {
        const inspector = make(data.style)
        const button = reveal(inspector, findChild(inspector, data.button))
        compare(findChild(button, "box").color, Qt.color(data.active ? "#4A4A4A" : "#10FFFFFF"))
        const count = AppState.interaction_count
        mouseClick(button)
        compare(AppState.interaction_count, count + 1)
        compare(sent_styles().length, 1)
        compare(sent_styles()[0][data.field], data.sent)
    }

    // The clip already centred: nothing to send, but the click still counts.
    // The alignment row in an inspector as narrow as at the window's opening
    // size on a 1600 px screen: its six buttons stay inside it, none
    // overlapping (the last, "B", was cut in half); wide, 10 px between them.
    function test_alignment_buttons_stay_inside_a_narrow_inspector_data() {
        return [{ tag: "narrow", width: 349, gap_at_least: 2 }, { tag: "wide", width: 400, gap_at_least: 10 }]
    }

    function test_alignment_buttons_stay_inside_a_narrow_inspector(data) {
        const inspector = make({ align_v: 2 })
        inspector.width = data.width
        const row = findChild(inspector, "alignment_row")
        const names = ["align_left_button", "align_center_button", "align_right_button", "align_top_button",
                       "align_middle_button", "align_bottom_button"]
        const buttons = names.map(name => findChild(row, name))
        const last = buttons[buttons.length - 1]
        verify(last.x + last.width <= row.width, `the last button ends at ${last.x + last.width} of ${row.width}`)
        for (let i = 1; i < buttons.length; ++i)
            verify(buttons[i].x - (buttons[i - 1].x + buttons[i - 1].width) >= data.gap_at_least, names[i])
        compare(buttons[0].x, 106)
    }

    function test_same_alignment_sends_nothing() {
        const inspector = make({ align_h: 1 })
        const count = AppState.interaction_count
        mouseClick(findChild(inspector, "align_center_button"))
        compare(AppState.interaction_count, count + 1)
        compare(sent().length, 0)
    }

    function test_quick_edits_build_on_each_other_data() {
        return [
            { tag: "nothing back yet", from: {}, steps: ["stroke", "shadow"],
              last: { stroke_on: true, shadow_on: true } },
            { tag: "the clip as it was in between", from: {}, steps: ["stroke", {}, "shadow"],
              last: { stroke_on: true, shadow_on: true } },
            { tag: "an earlier edit back in between", from: {},
              steps: ["background", "stroke", { background_on: true }, "shadow"],
              last: { background_on: true, stroke_on: true, shadow_on: true } },
            { tag: "undone once back", from: {}, steps: ["stroke", { stroke_on: true }, {}, "shadow"],
              last: { shadow_on: true } },
            // The clip comes back with the opacity as a whole alpha step.
            { tag: "undone once back as stored", from: { shadow_on: true },
              steps: [{ row: "TextShadowOpacityRow", text: "50" }, { shadow_on: true, shadow_opacity: 128 / 255 },
                      { shadow_on: true }, "stroke"],
              last: { shadow_on: true, stroke_on: true, shadow_opacity: 230 / 255 } }
        ]
    }

    // Each step is a click on a section's switch, a value typed into a row,
    // or the clip coming back with a style. An edit made before the clip
    // comes back with the last one sent builds on that one; once it came
    // back, edits start from the clip (here undone again).
    function test_quick_edits_build_on_each_other(data) {
        const inspector = make(data.from)
        for (const step of data.steps) {
            if (typeof step === "string")
                mouseClick(findChild(reveal(inspector, findChild(inspector, step + "_section")), "toggle_touch"))
            else if (step.row !== undefined)
                commit(findChild(inspector, step.row).item, step.text)
            else
                inspector.clip = clip(step)
        }
        const styles = sent_styles()
        const last = styles[styles.length - 1]
        const expected = Object.assign({ stroke_on: false, background_on: false, shadow_on: false }, data.last)
        for (const field in expected) {
            if (typeof expected[field] === "number")
                fuzzyCompare(last[field], expected[field], 1e-6)
            else
                compare(last[field], expected[field], field)
        }
    }

    // The fill well shows the clip's colour; a pick sends it as the fill.
    function test_fill_color() {
        const inspector = make({ fill: "#00FF00" })
        const button = findChild(inspector, "fill_color_button")
        compare(button.shown_color, Qt.color("#00FF00"))
        mouseClick(reveal(inspector, button))
        verify(button.popup !== null)
        button.pick("#FF3B3B")
        compare(sent_styles().length, 1)
        verify(UiRecords.same_color(sent_styles()[0].fill, "#FF3B3B"))
        compare(button.popup, null)
    }

    function test_wrap_caption_follows_the_clip_data() {
        return [{ tag: "on", wrap: true, caption: "On" }, { tag: "off", wrap: false, caption: "Off" }]
    }

    function test_wrap_caption_follows_the_clip(data) {
        const inspector = make({ wrap: data.wrap })
        compare(findChild(findChild(inspector, "wrap_button"), "caption").text, data.caption)
    }

    // A typed spacing is held to what keeps the caption on the canvas, and
    // the note under the field says so.
    function test_spacing_fields_data() {
        return [
            { tag: "letter", field: "letter_spacing_field", text: "-20", stored: "letter_spacing", value: -20 },
            { tag: "line", field: "line_spacing_field", text: "150", stored: "line_spacing", value: 1.5 },
            { tag: "line below 10 %", field: "line_spacing_field", text: "5", stored: "line_spacing", value: 0.1,
              note: "Smallest is 10" },
            { tag: "letter past the canvas", field: "letter_spacing_field", text: "1e9", stored: "letter_spacing",
              value: 1920, note: "Largest is 1920" },
            { tag: "letter far below", field: "letter_spacing_field", text: "-5000", stored: "letter_spacing",
              value: -1920, note: "Smallest is -1920" },
            { tag: "line past 1000 %", field: "line_spacing_field", text: "99999", stored: "line_spacing", value: 10,
              note: "Largest is 1000" },
            { tag: "letter of 400 digits", field: "letter_spacing_field", text: "9".repeat(400),
              stored: "letter_spacing", value: 1920, note: "Largest is 1920" },
            { tag: "letter not a number", field: "letter_spacing_field", text: "nan", stored: "letter_spacing",
              value: null, note: "Not a number" },
            { tag: "line infinite", field: "line_spacing_field", text: "inf", stored: "line_spacing", value: null,
              note: "Not a number" },
            { tag: "line of words", field: "line_spacing_field", text: "double", stored: "line_spacing", value: null,
              note: "Not a number" }
        ]
    }

    function test_spacing_fields(data) {
        const inspector = make({})
        const field = findChild(inspector, data.field)
        commit(field, data.text)
        compare(sent_styles().length, data.value === null ? 0 : 1)
        if (data.value !== null)
            fuzzyCompare(sent_styles()[0][data.stored], data.value, 1e-6)
        compare(shown_note(field), data.note === undefined ? "" : data.note)
    }

    // The text of a field's note, "" while none shows.
    function shown_note(field) {
        const note = findChild(field, "range_note")
        return note.visible ? note.text : ""
    }

    function test_typed_position_stays_within_a_canvas_data() {
        return [
            { tag: "x far right", field: "x_field", text: "100000", at: 1, value: 1, note: "Largest is 1920" },
            { tag: "y far up", field: "y_field", text: "-1e6", at: 2, value: -1, note: "Smallest is -1080" },
            { tag: "x inside", field: "x_field", text: "480", at: 1, value: 0.25, note: "" },
        ]
    }

    function test_typed_position_stays_within_a_canvas(data) {
        const inspector = make({})
        const field = findChild(findChild(inspector, "position_field"), data.field)
        commit(reveal(inspector, field), data.text)
        const edits = calls(editorCalls, "set_transform")
        compare(edits.length, 1)
        fuzzyCompare(edits[0][data.at], data.value, 1e-6)
        compare(shown_note(field), data.note)
    }

    // Typing sends nothing; leaving the box commits the caption once. Until
    // the clip comes back with it the box keeps showing it, and a style edit
    // carries it along, as one does while the caption is still being typed;
    // leaving the box after that sends it no second time.
    function test_caption_text_commits_on_leaving_the_box() {
        const inspector = make({})
        const input = findChild(inspector, "text_input")
        const placeholder = findChild(inspector, "text_box_overlay_label")
        compare(placeholder.text, "")
        mouseClick(findChild(inspector, "text_box_touch"))
        verify(input.activeFocus)
        input.selectAll()
        keyClick(Qt.Key_Delete)
        compare(placeholder.text, "Default text")
        keyClick(Qt.Key_W)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_X)
        compare(placeholder.text, "")
        compare(sent().length, 0)
        findChild(inspector, "font_size_input").forceActiveFocus()
        compare(sent().length, 1)
        compare(sent()[0][1], "w\nx")
        compare(input.text, "w\nx")
        mouseClick(findChild(inspector, "bold_button"))
        compare(sent().length, 2)
        compare(sent()[1][1], "w\nx")
        verify(sent_styles()[1].bold)

        mouseClick(findChild(inspector, "text_box_touch"))
        keyClick(Qt.Key_End, Qt.ControlModifier)
        keyClick(Qt.Key_Y)
        mouseClick(findChild(inspector, "italic_button"))
        compare(sent().length, 3)
        compare(sent()[2][1], "w\nxy")
        verify(sent_styles()[2].bold && sent_styles()[2].italic)
        findChild(inspector, "font_size_input").forceActiveFocus()
        compare(sent().length, 3)
    }

    function test_tab_leaves_the_caption_box_without_a_tab_in_it_data() {
        return [{ tag: "Tab", modifiers: Qt.NoModifier }, { tag: "Shift+Tab", modifiers: Qt.ShiftModifier }]
    }

    function test_tab_leaves_the_caption_box_without_a_tab_in_it(data) {
        const inspector = make({})
        const input = findChild(inspector, "text_input")
        mouseClick(findChild(inspector, "text_box_touch"))
        input.selectAll()
        keyClick(Qt.Key_W)
        keyClick(Qt.Key_Tab, data.modifiers)
        verify(!input.activeFocus)
        compare(input.text, "w")
        compare(sent().length, 1)
        compare(sent()[0][1], "w")
    }

    function test_typed_caption_survives_the_selection_data() {
        return [
            { tag: "another clip", leave: inspector => { inspector.clip = UiRecords.make_clip({ id: "8", text: "B" }) } },
            { tag: "no clip", leave: inspector => { inspector.clip = UiRecords.make_clip({}) } },
            { tag: "body closed", leave: inspector => inspector.destroy() }
        ]
    }

    // A caption typed and never confirmed by leaving the box goes to the
    // clip it was typed for when the selection moves on.
    function test_typed_caption_survives_the_selection(data) {
        const inspector = make({ bold: true })
        mouseClick(findChild(inspector, "text_box_touch"))
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_X)
        data.leave(inspector)
        wait(20)
        compare(sent().length, 1)
        compare(sent()[0][0], "7")
        compare(sent()[0][1], "Hellox")
        verify(sent_styles()[0].bold)
    }

    function test_font_size_field_data() {
        return [
            { tag: "new size", text: "48", sent: [48] },
            { tag: "past the largest", text: "260", sent: [240], note: "Largest is 240" },
            { tag: "below the smallest", text: "2", sent: [8], note: "Smallest is 8" },
            // Leaving the field without Enter says the same.
            { tag: "past the largest, leaving the field", text: "260", key: Qt.Key_Tab, sent: [240],
              note: "Largest is 240" },
            { tag: "400 digits", text: "9".repeat(400), sent: [240], note: "Largest is 240" },
            { tag: "not a number", text: "abc", sent: [], note: "Not a number" },
            { tag: "not a number, leaving the field", text: "abc", key: Qt.Key_Tab, sent: [], note: "Not a number" },
            { tag: "the same size", text: "90", sent: [] },
            // Escape drops the typed size; leaving then sends nothing.
            { tag: "escape", text: "48", key: Qt.Key_Escape, sent: [] }
        ]
    }

    // Enter sends a new size once (leaving the field after it sends nothing
    // more) and the field shows the clip's size again.
    function test_font_size_field(data) {
        const inspector = make({ size: 90 })
        const input = findChild(inspector, "font_size_input")
        input.forceActiveFocus()
        input.text = data.text
        keyClick(data.key || Qt.Key_Return)
        findChild(inspector, "text_input").forceActiveFocus()
        compare(sent_styles().map(style => style.size), data.sent)
        compare(input.text, "90")
        // A held size says so under the row.
        const note = findChild(inspector, "font_size_range_note")
        compare(note.visible, data.note !== undefined)
        compare(note.text, data.note === undefined ? "" : data.note)
    }

    // A press on the track previews the size under the pointer and the
    // release commits it; the keys preview each step and commit on release.
    function test_font_size_slider() {
        const inspector = make({ size: 24 })
        const slider = findChild(inspector, "font_size_slider")
        const x = slider.width / 2
        mousePress(slider, x, 14)
        const previews = calls(inspectorCalls, "preview_generator")
        compare(previews.length, 1)
        fuzzyCompare(previews[0][2].size, 8 + x * 232 / slider.width, 1e-3)
        compare(previews[0][3], 10)
        fuzzyCompare(inspector.font_size, previews[0][2].size, 1e-6)
        compare(findChild(inspector, "font_size_input").text, UiFormat.format_rounded(inspector.font_size, 0))
        mouseRelease(slider, x, 14)
        compare(sent_styles().length, 1)
        fuzzyCompare(sent_styles()[0].size, previews[0][2].size, 1e-6)

        const keyed = make({ size: 24 })
        findChild(keyed, "focus").forceActiveFocus()
        keyPress(Qt.Key_Right)
        keyPress(Qt.Key_Right)
        compare(calls(inspectorCalls, "preview_generator").map(args => args[2].size), [25, 26])
        compare(sent().length, 0)
        keyRelease(Qt.Key_Right)
        compare(sent_styles().map(style => style.size), [26])
    }

    // Assistive technology reads the size with its range and step, and a
    // size it asks for is an edit: previewed, within the range, and committed
    // at once, so no preview is left behind.
    function test_font_size_slider_accessibility_data() {
        return [
            { tag: "within the range", ask: r => AccessibilityProbe.set_value(r, 36), sizes: [36] },
            { tag: "beyond the largest", ask: r => AccessibilityProbe.set_value(r, 300), sizes: [240] },
            { tag: "below the smallest", ask: r => AccessibilityProbe.set_value(r, 3), sizes: [8] },
            { tag: "the size it has", ask: r => AccessibilityProbe.set_value(r, 24), sizes: [] },
            { tag: "increase", ask: r => AccessibilityProbe.act(r, "Increase"), sizes: [25] },
            { tag: "decrease", ask: r => AccessibilityProbe.act(r, "Decrease"), sizes: [23] },
        ]
    }

    function test_font_size_slider_accessibility(data) {
        const inspector = make({ size: 24 })
        const reader = findChild(inspector, "focus")
        compare(AccessibilityProbe.role(reader), Accessible.Slider)
        compare(AccessibilityProbe.text(reader, "name"), "Font size")
        const range = AccessibilityProbe.value(reader)
        compare([range.current, range.minimum, range.maximum, range.step], [24, 8, 240, 1])
        compare(AccessibilityProbe.actions(reader).filter(a => a !== "SetFocus"), ["Increase", "Decrease"])
        data.ask(reader)
        compare(calls(inspectorCalls, "preview_generator").map(args => args[2].size), data.sizes)
        compare(sent_styles().map(style => style.size), data.sizes)
        compare(AccessibilityProbe.value(reader).current, inspector.font_size)
    }

    function test_font_size_bounds_data() {
        return [
            { tag: "home at the smallest", size: 8, key: Qt.Key_Home, previews: [] },
            { tag: "end at the largest", size: 240, key: Qt.Key_End, previews: [] },
            // A step at a bound previews the bound again.
            { tag: "right at the largest", size: 240, key: Qt.Key_Right, previews: [240] },
            { tag: "home", size: 50, key: Qt.Key_Home, previews: [8] }
        ]
    }

    function test_font_size_bounds(data) {
        const inspector = make({ size: data.size })
        findChild(inspector, "focus").forceActiveFocus()
        keyPress(data.key)
        compare(calls(inspectorCalls, "preview_generator").map(args => args[2].size), data.previews)
        keyRelease(data.key)
    }

    // Choosing the clip's own font sends nothing; another one is sent.
    function test_font_choice() {
        const inspector = make({ font: "Serif" })
        const select = findChild(inspector, "font_select")
        compare(select.value, "Serif")
        select.selected("Serif")
        compare(sent().length, 0)
        select.selected("Mono")
        compare(sent_styles()[0].font, "Mono")
        compare(findChild(make({ font: "" }), "font_select").placeholder, "System")
    }

    // "Basic" counts a click; the dimmed tabs take none.
    function test_tabs() {
        const inspector = make({})
        const count = AppState.interaction_count
        mouseClick(findChild(inspector, "tab_bubble"))
        mouseClick(findChild(inspector, "tab_effects"))
        compare(AppState.interaction_count, count)
        mouseClick(findChild(inspector, "tab_basic"))
        compare(AppState.interaction_count, count + 1)
        Screenshots.save(inspector, "Inspector/text_body")
    }

    // A keyframe is set at the playhead with the chosen easing, or removed
    // where one already sits.
    function test_keyframe_actions() {
        const inspector = make({})
        inspector.add_param_keyframe("scale", 2, 1.5, 0)
        inspector.toggle_param_keyframe("opacity", false, 0.5, 0)
        inspector.toggle_param_keyframe("opacity", true, 0.5, 0)
        compare(calls(inspectorCalls, "set_param_keyframe"), [["7", "scale", 10, 1.5, 0, 2], ["7", "opacity", 10, 0.5, 0, 0]])
        compare(calls(inspectorCalls, "remove_param_keyframe"), [["7", "opacity", 10]])
    }

    // A new anchor moves the position with it so the text stays in place.
    function test_anchor_keeps_the_text_in_place() {
        const inspector = make({})
        inspector.set_anchor(0, 0)
        const expected = InspectorState.compensate_anchor(EditorState.project.timeline, inspector.clip, 10, 0, 0, 1, 0)
        const edits = calls(editorCalls, "set_transform")
        compare(edits.length, 1)
        fuzzyCompare(edits[0][1], expected.x, 1e-6)
        fuzzyCompare(edits[0][2], expected.y, 1e-6)
        verify(Math.abs(edits[0][1] - 0.5) > 1e-3)
        compare(edits[0].slice(3), [0, 0, 1, 0, 1, 10])
    }

    // A commit equal to the clip's transform sends no edit.
    function test_unchanged_transform_sends_nothing() {
        const inspector = make({})
        inspector.commit_transform(true, 0.5, 0.5, 0.5, 0.5, 1, 0, 1)
        compare(calls(editorCalls, "set_transform").length, 0)
    }

    // Resizing the body shows its bars fully for 1.1 s.
    function test_resizing_flashes_the_body_bars() {
        const inspector = make({})
        tryCompare(inspector, "flash_a", false, 3000)
        inspector.width = 380
        verify(inspector.flash_a)
        tryCompare(inspector, "flash_a", false, 3000)
    }
}
