import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "VisualClipInspector"
    width: 820
    height: 900
    visible: true
    when: windowShown

    Component {
        id: inspectorComponent

        VisualClipInspector {
            width: 400
            height: 880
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

    SignalSpy {
        id: effectsCalls

        target: EffectsState
        signalName: "invoked"
    }

    function clip(fields) {
        return UiRecords.make_clip(Object.assign({
            id: "7", start: 0, duration: 100, position_x: 0.25, position_y: -0.5, anchor_x: 0.5, anchor_y: 0.5,
            scale: 1, rotation: 0, opacity: 1, crop_x: 0, crop_y: 0, crop_w: 1, crop_h: 1
        }, fields))
    }

    function make(fields) {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({ timeline: { canvas_width: 1920, canvas_height: 1080 } }))
        TimelineState.playhead = 10
        const inspector = createTemporaryObject(inspectorComponent, testCase, { clip: clip(fields) })
        verify(inspector !== null)
        inspectorCalls.clear()
        editorCalls.clear()
        effectsCalls.clear()
        return inspector
    }

    function calls(spy, name) {
        return spy.signalArguments.filter(args => args[0] === name).map(args => args[1])
    }

    function commit(row, text) {
        const entry = findChild(row, "entry")
        entry.forceActiveFocus()
        entry.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
    }

    function cleanup() {
        PreviewState.override_active = false
        PreviewState.override_commit_pending = false
        PreviewState.override_clip = ""
    }

    function test_sections_follow_the_clip_data() {
        return [
            { tag: "video", fields: { media: "3" }, shape: false, speed: true, sound: false },
            { tag: "video with sound", fields: { media: "3", has_audio: true }, shape: false, speed: true, sound: true },
            { tag: "rect", fields: { kind: "rect", shape_width: 199.5, shape_height: 150 }, shape: true, speed: false, sound: false },
            { tag: "ellipse", fields: { kind: "ellipse", shape_width: 200, shape_height: 80 }, shape: true, speed: false, sound: false },
            { tag: "solid", fields: { kind: "solid" }, shape: false, speed: false, sound: false },
        ]
    }

    function test_sections_follow_the_clip(data) {
        const inspector = make(data.fields)
        for (const name of ["ShapeSection", "ShapeWidthRow", "ShapeHeightRow", "VisualSpacerA"])
            compare(findChild(inspector, name).item !== null, data.shape, name)
        for (const name of ["VisualSpacerB", "VisualSpeedBranch", "VisualSpeedRampBranch"])
            compare(findChild(inspector, name).item !== null, data.speed, name)
        // A video that plays its own sound gets the audio clip's section.
        for (const name of ["VisualAudioSpacer", "VisualAudioBranch"])
            compare(findChild(inspector, name).item !== null, data.sound, name)
        const transform = findChild(inspector, "TransformSection")
        const crop = findChild(inspector, "CropSection")
        compare(transform.x, 16)
        compare(transform.width, 400 - 10 - 32)
        compare(transform.height, 334)
        compare(crop.height, 242)
        compare(crop.y, transform.y + 334 + 16 + 1 + 16)
        if (data.shape) {
            compare(transform.y, 16 + 24 + 16 + 28 + 16 + 28 + 16 + 1 + 16)
            compare(findChild(findChild(inspector, "ShapeWidthRow").item, "entry").text, "200")
        } else {
            compare(transform.y, 16)
        }
        Screenshots.save(inspector, "Inspector/visual_" + data.tag)
    }

    function test_transform_rows_show_display_units() {
        const inspector = make({})
        const transform = findChild(inspector, "TransformSection")
        const px = findChild(transform, "position_x_row")
        compare(px.min, -1920)
        compare(px.max, 1920)
        compare(px.value, 480)
        compare(findChild(transform, "position_y_row").value, -540)
        compare(findChild(transform, "scale_row").value, 100)
        compare(findChild(transform, "opacity_row").value, 100)
    }

    function test_transform_commits_convert_back_data() {
        return [
            { tag: "position x", row: "position_x_row", text: "960", field: 1, expected: 0.5 },
            { tag: "scale floor", row: "scale_row", text: "0", field: 5, expected: 0.01 },
            { tag: "opacity ceiling", row: "opacity_row", text: "150", field: 7, expected: 1, clip: { opacity: 0.5 } },
            { tag: "opacity floor", row: "opacity_row", text: "-10", field: 7, expected: 0 },
            { tag: "rotation", row: "rotation_row", text: "45", field: 6, expected: 45 },
        ]
    }

    function test_transform_commits_convert_back(data) {
        const inspector = make(data.clip || {})
        commit(findChild(findChild(inspector, "TransformSection"), data.row), data.text)
        const sent = calls(editorCalls, "set_transform")
        compare(sent.length, 1)
        // (clip, position x, position y, anchor x, anchor y, scale, rotation, opacity, frame)
        compare(sent[0][0], "7")
        fuzzyCompare(sent[0][data.field], data.expected, 1e-6)
        if (data.field !== 2)
            fuzzyCompare(sent[0][2], -0.5, 1e-6)
        compare(sent[0][8], 10)
        verify(PreviewState.override_commit_pending)
    }

    function test_an_unchanged_commit_only_drops_the_override() {
        const inspector = make({})
        PreviewState.override_clip = "7"
        PreviewState.override_transform = UiRecords.make_transform_edit({
            position_x: 0.25, position_y: -0.5, anchor_x: 0.5, anchor_y: 0.5, scale: 1, rotation: 0, opacity: 1 })
        PreviewState.override_active = true
        commit(findChild(findChild(inspector, "TransformSection"), "position_x_row"), "480")
        compare(calls(editorCalls, "set_transform").length, 0)
        compare(calls(editorCalls, "refresh_frame"), [[10]])
        verify(!PreviewState.override_active)
    }

    function test_a_drag_previews_through_the_override() {
        const inspector = make({})
        // Wide enough for a slider the pointer can press beside the knob.
        inspector.width = 800
        const row = findChild(findChild(inspector, "TransformSection"), "rotation_row")
        const slider = findChild(row, "slider")
        verify(slider.width > 60)
        mousePress(slider, slider.width * 0.75, 14)
        mouseRelease(slider, slider.width * 0.75, 14)
        verify(calls(editorCalls, "preview_override").length >= 1)
        compare(PreviewState.override_clip, "7")
        compare(calls(editorCalls, "set_transform").length, 1)
        // The released drag stays on show until the window clears the override.
        const sent = calls(editorCalls, "set_transform")[0]
        compare(row.value, sent[6])
    }

    function test_keyframe_toggle_and_toast() {
        const inspector = make({ kf_position: [{ tick: 10, value: 0.25, value_y: -0.5 }] })
        const transform = findChild(inspector, "TransformSection")
        const menu = findChild(findChild(transform, "position_y_row"), "ValueRowMenuBranch").item
        mouseClick(findChild(menu, "keyframe_toggle"))
        compare(calls(inspectorCalls, "remove_param_keyframe"), [["7", "position", 10]])
        mouseClick(findChild(findChild(findChild(transform, "scale_row"), "ValueRowMenuBranch").item,
                             "keyframe_toggle"))
        compare(calls(inspectorCalls, "set_param_keyframe"), [["7", "scale", 10, 1, 0, 0]])
        compare(findChild(transform, "TransformKeyframeToast").item, null)
        // An epoch the section found at its creation shows nothing.
        TestGlobals.set(EditorState, "keyframe_commit_epoch", EditorState.keyframe_commit_epoch + 1)
        const later = make({})
        compare(findChild(findChild(later, "TransformSection"), "TransformKeyframeToast").item, null)
        TestGlobals.set(EditorState, "keyframe_commit_epoch", EditorState.keyframe_commit_epoch + 1)
        const toast = findChild(transform, "TransformKeyframeToast").item
        verify(toast !== null)
        compare(toast.width, findChild(toast, "toast_text").implicitWidth + 27)
        tryCompare(findChild(transform, "TransformKeyframeToast"), "item", null, 4000)
    }

    // The toast keeps 8 px clear of Fit at every inspector width: after the
    // title where it fits there, else in the title's place.
    function test_the_toast_stays_clear_of_the_buttons_data() {
        return [
            { tag: "narrowest inspector", width: 350 },
            { tag: "wide", width: 600 },
            { tag: "narrower than the panel allows", width: 200 },
        ]
    }

    function test_the_toast_stays_clear_of_the_buttons(data) {
        const inspector = make({})
        inspector.width = data.width
        const transform = findChild(inspector, "TransformSection")
        compare(transform.width, Math.max(data.width, 350) - 42)
        TestGlobals.set(EditorState, "keyframe_commit_epoch", EditorState.keyframe_commit_epoch + 1)
        const slot = findChild(transform, "TransformKeyframeToast")
        const toast = slot.item
        verify(toast !== null)
        const title = findChild(transform, "title")
        const fit = findChild(transform, "fit_button")
        verify(slot.x >= 0)
        verify(slot.x + toast.width <= fit.x - 8, `toast ends at ${slot.x + toast.width}, Fit starts at ${fit.x}`)
        const beside = slot.x > 0
        compare(title.visible, beside)
        if (beside)
            compare(slot.x, title.implicitWidth + 8)
        // Whole wherever the header has room for it at all.
        if (fit.x - 8 >= toast.natural_width)
            compare(toast.width, toast.natural_width)
        Screenshots.save(transform, "Inspector/keyframe_toast_" + data.tag.replace(/ /g, "_"))
    }

    // Tab goes through the header's buttons as they stand: Fit, then Fill.
    function test_tab_reaches_fit_before_fill() {
        const inspector = make({})
        const transform = findChild(inspector, "TransformSection")
        const fit = findChild(transform, "fit_button")
        const fill = findChild(transform, "fill_button")
        verify(fit.x < fill.x)
        // Each chip's stop is its child that takes Tab.
        const stop = chip => Array.from(chip.children).find(child => child.activeFocusOnTab)
        const focused = () => inspector.Window.activeFocusItem
        stop(fit).forceActiveFocus(Qt.TabFocusReason)
        verify(stop(fit).activeFocus)
        keyClick(Qt.Key_Tab)
        verify(focused() === stop(fill), "Tab from Fit went to " + focused() + " in " + (focused() ? focused().parent : ""))
        keyClick(Qt.Key_Backtab)
        verify(focused() === stop(fit), "Shift+Tab from Fill went to " + focused())
    }

    // The title keeps 8 px clear of Fit at every inspector width: whole where
    // both fit, elided where the header is narrower (a small screen at 200 %
    // squeezes the inspector below its width; Fit was drawn over the title).
    function test_the_title_stays_clear_of_the_buttons_data() {
        return [
            { tag: "wide", width: 600 },
            { tag: "narrowest inspector", width: 350 },
            { tag: "squeezed at 200 %", width: 200 },
        ]
    }

    function test_the_title_stays_clear_of_the_buttons(data) {
        const inspector = make({})
        inspector.width = data.width
        const transform = findChild(inspector, "TransformSection")
        const title = findChild(transform, "title")
        const fit = findChild(transform, "fit_button")
        verify(title.visible)
        verify(title.x + title.width <= fit.x - 8, `title ends at ${title.x + title.width}, Fit starts at ${fit.x}`)
        compare(title.truncated, title.implicitWidth > fit.x - 8)
        Screenshots.save(transform, "Inspector/transform_title_" + data.tag.replace(/[ %]+/g, "_"))
    }

    // The inspector at 178 px (200 % on a 1600 x 1000 screen): the sections
    // keep the inspector's narrowest width and scroll sideways under a bar
    // that stays drawn.
    // The keyboard focus moving to a field out of view brings it in, and
    // Shift and the wheel bring the last value row's keyframe button in,
    // where it takes a click.
    function test_a_narrow_inspector_scrolls_sideways_to_every_control() {
        const inspector = make({})
        inspector.width = 178
        const view = findChild(inspector, "scroll_view")
        const transform = findChild(inspector, "TransformSection")
        compare(transform.width, 350 - 42)
        const row = findChild(transform, "opacity_row")
        const entry = findChild(row, "entry")
        const toggle = findChild(findChild(row, "ValueRowMenuBranch").item, "keyframe_toggle")
        const shown = item => {
            const place = item.mapToItem(view, 0, 0)
            return place.x >= 0 && place.x + item.width <= view.width
        }
        verify(!shown(entry))
        verify(!shown(toggle))
        // The bar stays drawn once the view is idle: nothing else shows the cut.
        tryVerify(() => !view.recently_scrolled, 5000)
        const bar = findChild(view, "horizontal_bar")
        verify(bar.visible)
        compare(bar.opacity, 1)
        entry.forceActiveFocus()
        verify(shown(entry), "the focused field lies outside the view")
        view.flickable.contentX = 0
        for (let i = 0; i < 4 && !shown(toggle); ++i)
            mouseWheel(view, 40, row.mapToItem(view, 0, 14).y, 0, -120, Qt.NoButton, Qt.ShiftModifier)
        verify(shown(toggle), "the keyframe button lies outside the view")
        compare(view.flickable.contentY, 0)
        mouseClick(toggle)
        compare(calls(inspectorCalls, "set_param_keyframe").map(call => call[1]), ["opacity"])
        Screenshots.save(inspector, "Inspector/visual_scrolled_sideways")
    }

    function test_fit_and_fill_send_the_playhead() {
        const inspector = make({})
        const transform = findChild(inspector, "TransformSection")
        mouseClick(findChild(transform, "fit_button"))
        mouseClick(findChild(transform, "fill_button"))
        compare(calls(inspectorCalls, "fit_to_canvas"), [[["7"], false, 10], [["7"], true, 10]])
        // With others selected, every one of them, the shown clip first.
        TestGlobals.set(TimelineState, "selected_clips", ["3", "7", "9"])
        mouseClick(findChild(transform, "fill_button"))
        TestGlobals.set(TimelineState, "selected_clips", [])
        compare(calls(inspectorCalls, "fit_to_canvas")[2], [["7", "3", "9"], true, 10])
        compare(findChild(transform, "fill_button").x + findChild(transform, "fill_button").width,
                transform.width)
    }

    function test_crop_margins_data() {
        return [
            { tag: "region", crop: { crop_x: 0.1, crop_y: 0.05, crop_w: 0.8, crop_h: 0.9 }, shown: [10, 5, 10, 5],
              texts: ["10", "5", "10", "5"] },
            { tag: "whole frame", crop: { crop_x: 0, crop_y: 0, crop_w: 1, crop_h: 1 }, shown: [0, 0, 0, 0],
              texts: ["0", "0", "0", "0"] },
            { tag: "no width", crop: { crop_x: 0.3, crop_y: 0.2, crop_w: 0, crop_h: 1 }, shown: [0, 0, 0, 0],
              texts: ["0", "0", "0", "0"] },
            // 1 - 0.2 - 0.8 in floats is a hair below zero: it reads "0", not "-0".
            { tag: "left only", crop: { crop_x: 0.2, crop_y: 0, crop_w: 0.8, crop_h: 1 }, shown: [20, 0, 0, 0],
              texts: ["20", "0", "0", "0"] },
        ]
    }

    function test_crop_margins(data) {
        const crop = findChild(make(data.crop), "CropSection")
        const rows = ["left_row", "top_row", "right_row", "bottom_row"].map(name => findChild(crop, name))
        compare(rows.map(row => Math.round(row.value * 1000) / 1000), data.shown)
        compare(rows.map(row => findChild(row, "entry").text), data.texts)
    }

    function test_crop_commits_the_whole_region_data() {
        return [
            { tag: "left 20", row: "left_row", text: "20", region: [0.2, 0.05, 0.7, 0.9] },
            { tag: "left over the limit", row: "left_row", text: "80", region: [0.49, 0.05, 0.41, 0.9] },
            { tag: "negative", row: "top_row", text: "-5", region: [0.1, 0, 0.8, 0.95] },
            { tag: "nan", row: "top_row", text: "nan", region: null },
            { tag: "unchanged", row: "left_row", text: "10", region: null },
        ]
    }

    function test_crop_commits_the_whole_region(data) {
        const crop = findChild(make({ crop_x: 0.1, crop_y: 0.05, crop_w: 0.8, crop_h: 0.9, flip_v: true }),
                               "CropSection")
        commit(findChild(crop, data.row), data.text)
        const sent = calls(inspectorCalls, "set_clip_crop")
        if (data.region === null) {
            compare(sent.length, 0)
            return
        }
        compare(sent.length, 1)
        compare(sent[0][0], "7")
        for (let i = 0; i < 4; ++i)
            fuzzyCompare(sent[0][i + 1], data.region[i], 1e-6)
        compare(sent[0][5], false)
        compare(sent[0][6], true)
    }

    // A typed number beyond what the row's slider offers is taken as the
    // slider's end before it reaches the project.
    function test_typed_values_stay_in_the_rows_range_data() {
        return [
            { tag: "scale", row: "scale_row", text: "99999", call: "set_transform", at: 5, sent: 16 },
            { tag: "position x", row: "position_x_row", text: "100000", call: "set_transform", at: 1, sent: 1 },
            { tag: "position y", row: "position_y_row", text: "-1e9", call: "set_transform", at: 2, sent: -1 },
            { tag: "shape width below", row: "ShapeWidthRow", text: "-5", call: "resize_shape", at: 1, sent: 8 },
            { tag: "shape width above", row: "ShapeWidthRow", text: "100000", call: "resize_shape", at: 1, sent: 1920 },
            { tag: "shape height nan", row: "ShapeHeightRow", text: "nan", call: "resize_shape", at: 2, sent: null },
        ]
    }

    function test_typed_values_stay_in_the_rows_range(data) {
        const inspector = make({ kind: "rect", shape_width: 200, shape_height: 150 })
        // The shape rows sit in loaders.
        const found = findChild(inspector, data.row)
        commit(found.item !== undefined ? found.item : found, data.text)
        const sent = calls(data.call === "set_transform" ? editorCalls : inspectorCalls, data.call)
        if (data.sent === null) {
            compare(sent.length, 0)
            return
        }
        compare(sent.length, 1)
        fuzzyCompare(sent[0][data.at], data.sent, 1e-6)
    }

    function test_flip_chips_invert_one_flag() {
        const crop = findChild(make({ flip_h: true }), "CropSection")
        const flip_h = findChild(crop, "flip_h")
        compare(flip_h.active, true)
        compare(findChild(crop, "flip_v").active, false)
        compare(flip_h.color, Qt.color("#1FD4A017"))
        mouseClick(flip_h)
        mouseClick(flip_h)
        mouseClick(findChild(crop, "flip_v"))
        compare(calls(inspectorCalls, "set_clip_crop"),
                [["7", 0, 0, 1, 1, false, false], ["7", 0, 0, 1, 1, false, false], ["7", 0, 0, 1, 1, true, true]])
    }

    function test_shape_rows_preview_and_resize() {
        const inspector = make({ kind: "rect", shape_width: 200, shape_height: 150 })
        const height_row = findChild(inspector, "ShapeHeightRow").item
        mouseDoubleClickSequence(findChild(height_row, "caption_area"))
        compare(calls(inspectorCalls, "resize_shape"), [["7", 200, 200]])
        const width_row = findChild(inspector, "ShapeWidthRow").item
        mouseDoubleClickSequence(findChild(width_row, "caption_area"))
        compare(calls(inspectorCalls, "clear_override"), [[10]])
        findChild(width_row, "slider_focus").forceActiveFocus()
        keyPress(Qt.Key_Right)
        compare(calls(inspectorCalls, "preview_shape_size"), [["7", 201, 150, 10]])
        keyRelease(Qt.Key_Right)
        compare(calls(inspectorCalls, "resize_shape")[1], ["7", 201, 150])
    }

    function test_effects_list_data() {
        const blur = { effect_id: "gaussian_blur", name: "Gaussian Blur",
                       params: [{ label: "Radius", name: "radius", min: 0, max: 64, value: 4 }] }
        const pixelate = { effect_id: "pixelate", name: "Pixelate",
                           params: [{ label: "Cell Size", name: "size", min: 1, max: 256, value: 8 }] }
        const glow = { effect_id: "glow", name: "Glow",
                       params: [{ label: "Threshold", name: "threshold", min: 0, max: 1, value: 0.6 },
                                { label: "Intensity", name: "intensity", min: 0, max: 4, value: 1 }] }
        return [
            { tag: "none", effects: [] },
            { tag: "three", effects: [blur, pixelate, glow] },
        ]
    }

    function effect_rows(list) {
        return Array.from(list.children[0].children).filter(child => child.effect_index !== undefined)
    }

    function test_effects_list(data) {
        const inspector = make({ effects: data.effects })
        const list = findChild(inspector, "EffectsList")
        compare(findChild(list, "EffectsListEmptyHint").item !== null, data.effects.length === 0)
        const rows = effect_rows(list)
        compare(rows.map(row => findChild(row, "name_label").text), data.effects.map(e => e.name))
        let y = 24 + 16 + (data.effects.length === 0 ? findChild(list, "EffectsListEmptyHint").height + 16 : 0)
        for (let i = 0; i < rows.length; ++i) {
            compare(rows[i].y, y)
            compare(rows[i].height, 26 + 36 * data.effects[i].params.length)
            y += rows[i].height + 16
        }
        if (rows.length === 0)
            return
        Screenshots.save(inspector, "Inspector/visual_effects")
        const params = Array.from(rows[2].children).filter(child => child.param !== undefined)
        compare(params.map(p => p.step), [0.005, 0.02])
        compare(params[1].y, 34 + 36)
        const cell = Array.from(rows[1].children).filter(child => child.param !== undefined)[0]
        compare(cell.reset_value, 1)
        mouseDoubleClickSequence(findChild(cell, "caption_area"))
        commit(Array.from(rows[0].children).filter(child => child.param !== undefined)[0], "80")
        // Moving into the next entry sends nothing for the one left behind:
        // it shows the host's 4 again, which nobody typed.
        commit(params[1], "2.5")
        compare(calls(effectsCalls, "set_effect_param"),
                [["7", "size", 1, 1], ["7", "radius", 0, 64], ["7", "intensity", 2, 2.5]])
        mouseClick(findChild(rows[1], "remove_button"))
        compare(calls(effectsCalls, "remove_effect"), [["7", 1]])
    }

    // Scrolled to the end, a number typed past a row's range is held, the
    // clip comes back with the held value, and the note under the row shows
    // inside the view, under the last row too, also above the bar of a narrow
    // inspector that scrolls sideways.
    function test_a_held_effect_value_keeps_its_note_data() {
        return [
            { tag: "vignette, above the last row", width: 400, effect: 0, sent: ["7", "amount", 0, 1],
              note: "Largest is 1" },
            { tag: "sharpen, the last row", width: 400, effect: 1, sent: ["7", "amount", 1, 3], note: "Largest is 3" },
            { tag: "the last row of a narrow inspector", width: 178, effect: 1, sent: ["7", "amount", 1, 3],
              note: "Largest is 3" }
        ]
    }

    function test_a_held_effect_value_keeps_its_note(data) {
        const effects = () => [
            { effect_id: "vignette", name: "Vignette", params: [{ label: "Amount", name: "amount", min: 0, max: 1, value: 0.6 }] },
            { effect_id: "sharpen", name: "Sharpen", params: [{ label: "Amount", name: "amount", min: 0, max: 3, value: 0.5 }] }
        ]
        const inspector = make({ effects: effects() })
        inspector.width = data.width
        inspector.height = 400
        const view = findChild(inspector, "scroll_view")
        view.scroll_to_y(view.flickable.contentHeight)
        const row = () => Array.from(effect_rows(findChild(inspector, "EffectsList"))[data.effect].children)
            .filter(child => child.param !== undefined)[0]
        commit(row(), "9")
        compare(calls(effectsCalls, "set_effect_param"), [data.sent])
        const held = effects()
        held[data.effect].params[0].value = data.sent[3]
        inspector.clip = UiRecords.modified(inspector.clip, { effects: held })
        compare(row().value, data.sent[3])
        const note = findChild(row(), "range_note")
        compare(note.text, data.note)
        verify(note.visible)
        const place = note.mapToItem(view, 0, 0)
        const bar = findChild(view, "horizontal_bar")
        const end = bar.visible ? bar.y : view.height
        verify(place.y >= 0 && place.y + note.height <= end, "the note lies outside the view, or under its bar")
    }
}
