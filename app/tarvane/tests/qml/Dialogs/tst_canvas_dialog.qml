import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "CanvasDialog"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: dialogComponent

        CanvasDialog {
            width: 1000
            height: 700
        }
    }

    SignalSpy {
        id: canvasSpy

        target: CanvasState
        signalName: "invoked"
    }

    // Publishes the project's canvas as the application does.
    function publish(aspect, background, w, h) {
        const timeline = UiRecords.modified(EditorState.project.timeline,
                                            { aspect: aspect, background: background, canvas_width: w, canvas_height: h })
        TestGlobals.set(EditorState, "project", UiRecords.modified(EditorState.project, { timeline: timeline }))
    }

    function publish_format(w, h, num, den) {
        const timeline = UiRecords.modified(EditorState.project.timeline,
                                            { canvas_width: w, canvas_height: h, fps_num: num, fps_den: den })
        TestGlobals.set(EditorState, "project", UiRecords.modified(EditorState.project, { timeline: timeline }))
    }

    function init() {
        publish(1, "#000000", 1920, 1080)
        publish_format(1920, 1080, 24, 1)
        AppState.canvas_dialog_open = true
        TestGlobals.set(AppState, "interaction_count", 0)
        canvasSpy.clear()
    }

    function open_dialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog !== null)
        const layouts = [findChild(dialog, "card_column"), findChild(dialog, "ratio_row"),
                         findChild(dialog, "background_row")]
        tryVerify(() => layouts.every(l => !isPolishScheduled(l)))
        return dialog
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    function open_popup(dialog) {
        mouseClick(child(child(dialog, "background_button"), "color_touch"))
        const popup = dialog.background_popup
        verify(popup !== null)
        tryCompare(popup, "opened", true)
        return popup
    }

    function swatches(popup) {
        const rows = []
        for (let r = 0; r < 3; ++r) {
            const row = findChild(popup.contentItem, "swatch_row_" + r)
            rows.push(Array.from(row.children).filter(c => c.swatch_color !== undefined))
        }
        return rows
    }

    function test_ratio_starts_at_the_project_aspect_data() {
        return [
            { tag: "auto", aspect: 0, text: "Auto (match footage)" },
            { tag: "9:16", aspect: 2, text: "9:16 \u00B7 Vertical" },
            { tag: "21:9", aspect: 5, text: "21:9 \u00B7 Cinematic" },
        ]
    }

    function test_ratio_starts_at_the_project_aspect(data) {
        publish(data.aspect, "#FF3B3B", 1080, 1920)
        const dialog = open_dialog()
        const ratio = child(dialog, "ratio_dropdown")
        compare(ratio.current_index, data.aspect)
        compare(ratio.current_value, data.text)
        compare(ratio.model.length, 6)
        // Set once: a later change of the project does not move it.
        publish(3, "#FF3B3B", 1080, 1080)
        compare(ratio.current_index, data.aspect)
    }

    function test_a_ratio_pick_sends_the_project_background() {
        publish(0, "#FF3B3B", 1920, 1080)
        const dialog = open_dialog()
        const ratio = child(dialog, "ratio_dropdown")
        ratio.select(3)
        compare(canvasSpy.count, 1)
        compare(canvasSpy.signalArguments[0][0], "apply_canvas_settings")
        compare(canvasSpy.signalArguments[0][1][0], 3)
        compare(String(canvasSpy.signalArguments[0][1][1]), "#ff3b3b")
    }

    function test_size_and_rate_show_the_project_data() {
        return [
            { tag: "a preset at 59.94", w: 1080, h: 1920, num: 60000, den: 1001, size: 2, size_text: "1080 \u00D7 1920 \u00B7 Vertical",
              rate: 6, rate_text: "59.94 fps" },
            { tag: "the footage's own size and rate", w: 1280, h: 720, num: 15, den: 1, size: 5, size_text: "1280 \u00D7 720",
              rate: 8, rate_text: "15 fps" },
        ]
    }

    function test_size_and_rate_show_the_project(data) {
        publish_format(data.w, data.h, data.num, data.den)
        const dialog = open_dialog()
        const size = child(dialog, "size_dropdown")
        const rate = child(dialog, "frame_rate_dropdown")
        compare([size.current_index, size.current_value], [data.size, data.size_text])
        compare([rate.current_index, rate.current_value], [data.rate, data.rate_text])
        // They follow the project, as after an undo.
        publish_format(1920, 1080, 24, 1)
        compare([size.current_index, rate.current_index], [0, 1])
    }

    function test_a_size_pick_sends_the_preset_and_its_ratio() {
        publish(0, "#FF3B3B", 1920, 1080)
        const dialog = open_dialog()
        child(dialog, "size_dropdown").select(4)
        compare(canvasSpy.count, 1)
        compare(canvasSpy.signalArguments[0][0], "apply_canvas_format")
        compare(canvasSpy.signalArguments[0][1].slice(0, 4), [4, 1080, 1350, -1])
        compare(String(canvasSpy.signalArguments[0][1][4]), "#ff3b3b")
        compare(child(dialog, "ratio_dropdown").current_index, 4)
    }

    function test_a_rate_pick_sends_its_index_with_the_project_canvas() {
        publish(2, "#000000", 1080, 1920)
        const dialog = open_dialog()
        child(dialog, "frame_rate_dropdown").select(3)
        compare(canvasSpy.count, 1)
        compare(canvasSpy.signalArguments[0][0], "apply_canvas_format")
        compare(canvasSpy.signalArguments[0][1].slice(0, 4), [2, 0, 0, 3])
    }

    function test_size_line_data() {
        return [
            { tag: "full HD", w: 1920, h: 1080, text: "Canvas size \u00B7 1920 \u00D7 1080" },
            { tag: "halves away from zero", w: 1919.5, h: 1080.4, text: "Canvas size \u00B7 1920 \u00D7 1080" },
            { tag: "empty", w: 0, h: 0, text: "Canvas size \u00B7 0 \u00D7 0" },
        ]
    }

    function test_size_line(data) {
        const dialog = open_dialog()
        publish(1, "#000000", data.w, data.h)
        const line = child(dialog, "canvas_size_line")
        compare(line.text, data.text)
        compare(String(line.color), "#5c6578")
    }

    function test_layout() {
        const dialog = open_dialog()
        const card = child(dialog, "card")
        compare(card.width, 480)
        const ratio = child(dialog, "ratio_dropdown")
        compare([ratio.x, ratio.width], [104, 328])
        verify(ratio.height >= 32)
        const button = child(dialog, "background_button")
        compare([button.x, button.width, button.height], [104, 104, 28])
        const filler = child(dialog, "background_filler")
        compare([filler.x, filler.width], [216, 216])
        compare(String(child(child(dialog, "background_button"), "color_well").color), "#000000")
        const done = child(dialog, "done_button")
        compare(done.mapToItem(card, 0, 0).x + done.width, 480 - 24)
        const header = child(dialog, "header_row")
        const size_line = child(dialog, "canvas_size_line")
        const size = child(dialog, "size_dropdown")
        const rate = child(dialog, "frame_rate_dropdown")
        compare([size.x, size.width, rate.x, rate.width], [104, 328, 104, 328])
        compare(card.height, 24 + 26 + 16 + ratio.height + 16 + size.height + 16 + rate.height + 16 + 28 + 16
                + size_line.height + 16 + 26 + 24)
    }

    function test_close_paths_data() {
        return [
            { tag: "close glyph", button: "close_touch" },
            { tag: "done", button: "done_button" },
        ]
    }

    function test_close_paths(data) {
        const dialog = open_dialog()
        mouseClick(child(dialog, data.button))
        compare(AppState.canvas_dialog_open, false)
        compare(canvasSpy.count, 0)
    }

    function test_the_picker_rings_the_current_background_data() {
        return [
            { tag: "black", background: "#000000", ringed: [[0, 7]] },
            { tag: "a palette colour", background: "#3BB0FF", ringed: [[1, 7]] },
            { tag: "not in the palette", background: "#123456", ringed: [] },
        ]
    }

    function test_the_picker_rings_the_current_background(data) {
        publish(1, data.background, 1920, 1080)
        const dialog = open_dialog()
        const popup = open_popup(dialog)
        compare([popup.width, popup.height], [268, 108])
        const origin = popup.contentItem.mapToItem(child(dialog, "background_filler"), 0, 0)
        compare([origin.x, origin.y], [0, 32])
        const rows = swatches(popup)
        const ringed = []
        for (let r = 0; r < 3; ++r) {
            compare(rows[r].length, 8)
            for (let c = 0; c < 8; ++c) {
                const swatch = rows[r][c]
                compare(swatch.x, 32 * c)
                if (swatch.border.width === 2) {
                    ringed.push([r, c])
                    compare(String(swatch.border.color), "#d4a017")
                } else {
                    compare(String(swatch.border.color), "#24ffffff")
                }
            }
        }
        compare(ringed, data.ringed)
        Screenshots.save(dialog, "Dialogs/canvas_picker_" + data.tag.replace(/[^A-Za-z0-9]+/g, "_"))
    }

    function test_a_swatch_pick_sends_the_project_aspect_and_closes() {
        publish(2, "#000000", 1080, 1920)
        const dialog = open_dialog()
        // The drop-down shows another ratio; the project's aspect is sent.
        child(dialog, "ratio_dropdown").current_index = 4
        const popup = open_popup(dialog)
        mouseClick(swatches(popup)[1][0])
        compare(canvasSpy.count, 1)
        compare(canvasSpy.signalArguments[0][1][0], 2)
        compare(String(canvasSpy.signalArguments[0][1][1]), "#ff3b3b")
        compare(dialog.background_popup, null)
        compare(AppState.interaction_count, 1)
        // The preview follows the project, not the click.
        compare(String(child(child(dialog, "background_button"), "color_well").color), "#000000")
    }

    function test_the_ringed_swatch_is_applied_again() {
        const dialog = open_dialog()
        const popup = open_popup(dialog)
        mouseClick(swatches(popup)[0][7])
        compare(canvasSpy.count, 1)
        compare(String(canvasSpy.signalArguments[0][1][1]), "#000000")
    }

    function test_opening_again_leaves_one_picker() {
        const dialog = open_dialog()
        const first = open_popup(dialog)
        dialog.open_background_popup()
        const second = dialog.background_popup
        verify(second !== first)
        tryCompare(second, "opened", true)
        tryVerify(() => first === null || !first.visible)
    }

    function test_a_click_outside_closes_the_picker() {
        const dialog = open_dialog()
        open_popup(dialog)
        mouseClick(dialog, 5, 5)
        tryCompare(dialog, "background_popup", null)
        compare(canvasSpy.count, 0)
        compare(AppState.canvas_dialog_open, true)
    }
}
