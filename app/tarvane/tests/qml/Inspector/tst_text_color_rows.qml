import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "TextColorRows"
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

    function make(style) {
        TestGlobals.set(EditorState, "project",
                        UiRecords.make_projection({ timeline: { canvas_width: 1920, canvas_height: 1080 } }))
        TimelineState.playhead = 10
        TestGlobals.set(AppState, "interaction_count", 0)
        const clip = UiRecords.make_clip({ id: "7", kind: "text", text: "Hello", start: 0, duration: 100, style: style,
                                           scale: 1, opacity: 1, content_width: 400, content_height: 100 })
        const inspector = createTemporaryObject(inspectorComponent, testCase, { clip: clip })
        verify(inspector !== null)
        inspectorCalls.clear()
        return inspector
    }

    // Scrolls the inspector's body so that `item` is in view, for a click.
    function reveal(inspector, item) {
        const column = findChild(inspector, "column")
        findChild(inspector, "body_scroll").scroll_to_y(item.mapToItem(column, 0, 0).y - 100)
        return item
    }

    function styles_sent() {
        return inspectorCalls.signalArguments.filter(args => args[0] === "set_generator").map(args => args[1][2])
    }

    function swatch(popup, row, column) {
        const cells = findChild(popup.contentItem, "swatch_row_" + row).children
        return Array.from(cells).filter(c => c.swatch_color !== undefined)[column]
    }

    function ringed(popup) {
        const found = []
        for (let r = 0; r < 3; ++r)
            for (let c = 0; c < 8; ++c)
                if (swatch(popup, r, c).current)
                    found.push([r, c])
        return found
    }

    // Each colour row shows its field, opens the one shared picker ringing
    // that colour, and a pick sends the style with only that field changed.
    function test_a_picked_colour_is_stored_in_its_field_data() {
        return [
            { tag: "fill", style: { fill: "#FFE23B" }, button: "fill_color_button", anchor: "fill_color_anchor",
              field: "fill", ringed: [[1, 3]] },
            { tag: "stroke", style: { stroke_on: true, stroke_color: "#000000", stroke_width: 6 },
              button: "TextStrokeColorRow", field: "stroke_color", ringed: [[0, 7]] },
            { tag: "background", style: { background_on: true, background_color: "#123456" },
              button: "TextBackgroundColorRow", field: "background_color", ringed: [] },
            { tag: "shadow", style: { shadow_on: true, shadow_color: "#F5F5F5" },
              button: "TextShadowColorRow", field: "shadow_color", ringed: [[2, 7]] },
        ]
    }

    function test_a_picked_colour_is_stored_in_its_field(data) {
        const inspector = make(data.style)
        let button = findChild(inspector, data.button)
        if (button.item !== undefined)
            button = findChild(button.item, "color_button")
        compare(String(findChild(button, "color_well").color), String(inspector.clip.style[data.field]))
        mouseClick(reveal(inspector, findChild(button, "color_touch")))
        const popup = button.popup
        verify(popup !== null)
        tryCompare(popup, "opened", true)
        const anchor = data.anchor ? findChild(inspector, data.anchor) : button
        const origin = popup.contentItem.mapToItem(anchor, 0, 0)
        compare([origin.x, origin.y, popup.width, popup.height], [0, 32, 268, 108])
        compare(ringed(popup), data.ringed)
        if (data.tag === "stroke")
            Screenshots.save(inspector, "Inspector/text_stroke_color_picker")
        mouseClick(swatch(popup, 1, 0))
        const sent = styles_sent()
        compare(sent.length, 1)
        compare(String(sent[0][data.field]), "#ff3b3b")
        verify(UiRecords.same_style(UiRecords.modified(sent[0], { [data.field]: inspector.clip.style[data.field] }),
                                    inspector.clip.style))
        compare(button.popup, null)
        compare(AppState.interaction_count, 1)
    }

    // With the inspector at the window's right edge, as the editor lays it
    // out, each colour's picker moves left to lie inside the window, still
    // 32 px under its row.
    function test_a_picker_at_the_window_edge_lies_inside_it_data() {
        return test_a_picked_colour_is_stored_in_its_field_data()
    }

    function test_a_picker_at_the_window_edge_lies_inside_it(data) {
        const inspector = make(data.style)
        inspector.width = 320
        inspector.x = testCase.width - inspector.width
        let button = findChild(inspector, data.button)
        if (button.item !== undefined)
            button = findChild(button.item, "color_button")
        mouseClick(reveal(inspector, findChild(button, "color_touch")))
        const popup = button.popup
        verify(popup !== null)
        tryCompare(popup, "opened", true)
        const at = popup.contentItem.mapToItem(null, 0, 0)
        const window = inspector.Window.window
        verify(at.x >= 0 && at.x + popup.width <= window.width, `x ${at.x} in a window ${window.width} wide`)
        verify(at.y >= 0 && at.y + popup.height <= window.height, `y ${at.y} in a window ${window.height} high`)
        const anchor = data.anchor ? findChild(inspector, data.anchor) : button
        compare(popup.contentItem.mapToItem(anchor, 0, 0).y, 32)
        if (data.tag === "fill")
            Screenshots.save(inspector, "Inspector/text_fill_color_picker_at_the_edge")
    }

    function test_picking_the_current_colour_sends_nothing_but_closes() {
        const inspector = make({ stroke_on: true, stroke_color: "#000000" })
        const button = findChild(findChild(inspector, "TextStrokeColorRow").item, "color_button")
        mouseClick(reveal(inspector, findChild(button, "color_touch")))
        tryCompare(button.popup, "opened", true)
        mouseClick(swatch(button.popup, 0, 7))
        compare(styles_sent(), [])
        compare(button.popup, null)
        compare(AppState.interaction_count, 1)
    }

    function test_colour_rows_follow_the_flags_data() {
        return [
            { tag: "all off", style: {}, rows: [] },
            { tag: "stroke", style: { stroke_on: true }, rows: ["TextStrokeColorRow"] },
            { tag: "background and shadow", style: { background_on: true, shadow_on: true },
              rows: ["TextBackgroundColorRow", "TextShadowColorRow"] },
        ]
    }

    function test_colour_rows_follow_the_flags(data) {
        const inspector = make(data.style)
        for (const name of ["TextStrokeColorRow", "TextBackgroundColorRow", "TextShadowColorRow"]) {
            const loader = findChild(inspector, name)
            const present = data.rows.indexOf(name) >= 0
            compare(loader.item !== null, present, name)
            if (present) {
                // Directly under the section's header, 28 high.
                const header = loader.parent.children[0]
                compare(loader.y, header.y + 24 + 16)
                compare(loader.item.height, 28)
                compare(findChild(loader.item, "color_button").x, 106)
            }
        }
    }

    function test_save_as_preset_is_drawn_but_inert() {
        const inspector = make({})
        const row = findChild(inspector, "save_preset_row")
        const button = findChild(row, "save_preset_button")
        compare(button.mapToItem(row, 0, 0).x + 116, row.width)
        compare([button.width, button.height, button.radius], [116, 28, 3])
        compare(findChild(row, "save_preset_label").text, "Save as preset")
        compare(findChild(row, "save_preset_opacity").opacity, 0.45)
        mouseClick(reveal(inspector, button))
        compare(inspectorCalls.count, 0)
    }
}
