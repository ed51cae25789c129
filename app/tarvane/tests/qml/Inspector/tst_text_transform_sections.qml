import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "TextTransformSections"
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

    function clip(fields) {
        return UiRecords.make_clip(Object.assign({
            id: "7", kind: "text", text: "Hello", start: 0, duration: 100, position_x: 0.25, position_y: -0.5,
            anchor_x: 0.5, anchor_y: 0.5, scale: 1, rotation: 0, opacity: 1, content_width: 400, content_height: 100
        }, fields))
    }

    function make(fields, canvas) {
        const size = canvas || [1920, 1080]
        TestGlobals.set(EditorState, "project",
                        UiRecords.make_projection({ timeline: { canvas_width: size[0], canvas_height: size[1] } }))
        TimelineState.playhead = 10
        TestGlobals.set(AppState, "interaction_count", 0)
        const inspector = createTemporaryObject(inspectorComponent, testCase, { clip: clip(fields || {}) })
        verify(inspector !== null)
        inspectorCalls.clear()
        editorCalls.clear()
        return inspector
    }

    function cleanup() {
        PreviewState.override_active = false
        PreviewState.override_commit_pending = false
        PreviewState.override_clip = ""
    }

    function child(item, path) {
        let found = item
        for (const name of path.split("/")) {
            found = findChild(found, name)
            verify(found !== null, path)
        }
        return found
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

    function commit(field, text) {
        const entry = findChild(field, "entry")
        entry.forceActiveFocus()
        entry.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
    }

    function test_rows_show_the_transform_at_the_playhead_in_display_units() {
        const inspector = make({ rotation: -30, opacity: 0.4, scale: 1.5 })
        compare(child(inspector, "scale_row").value, 150)
        compare(child(inspector, "rotation_row").value, -30)
        compare(child(inspector, "opacity_row").value, 40)
        const position = child(inspector, "position_field")
        compare([position.x_value, position.y_value], [480, -540])
        const anchor = child(inspector, "anchor_field")
        compare([anchor.x_value, anchor.y_value], [50, 50])
        compare(anchor.label, "Anchor")
        for (const name of ["scale_row", "position_field", "anchor_field", "rotation_row", "opacity_row"])
            verify(child(inspector, name).keyframe_enabled, name)
        TimelineState.playhead = 100
        verify(!child(inspector, "opacity_row").keyframe_enabled)
    }

    // (clip, position x, position y, anchor x, anchor y, scale, rotation,
    // opacity, frame) of set_transform.
    function test_typed_values_commit_in_stored_units_data() {
        return [
            { tag: "scale below 1 %", path: "scale_row", text: "0", field: 5, expected: 0.01 },
            { tag: "scale 400 %", path: "scale_row", text: "400", field: 5, expected: 4 },
            { tag: "opacity above 100 %", path: "opacity_row", text: "150", field: 7, expected: 1, clip: { opacity: 0.5 } },
            { tag: "opacity below 0", path: "opacity_row", text: "-5", field: 7, expected: 0 },
            // Text that is no finite number is refused: nothing is sent.
            { tag: "scale not a number", path: "scale_row", text: "nan", field: 5, expected: null },
            { tag: "opacity not a number", path: "opacity_row", text: "nan", field: 7, expected: null, clip: { opacity: 0.5 } },
            { tag: "plane rotation", path: "rotation_row", text: "45", field: 6, expected: 45 },
            { tag: "position x in pixels", path: "position_field/x_field", text: "960", field: 1, expected: 0.5 },
            { tag: "position y in pixels", path: "position_field/y_field", text: "540", field: 2, expected: 0.5 },
        ]
    }

    function test_typed_values_commit_in_stored_units(data) {
        const inspector = make(data.clip)
        commit(child(inspector, data.path), data.text)
        const sent = calls(editorCalls, "set_transform")
        compare(sent.length, data.expected === null ? 0 : 1)
        if (data.expected === null)
            return
        compare(sent[0][0], "7")
        fuzzyCompare(sent[0][data.field], data.expected, 1e-6)
        // The other values go as the clip has them.
        const others = [0.25, -0.5, 0.5, 0.5, 1, 0, data.clip ? data.clip.opacity : 1]
        others.forEach((v, i) => {
            if (i + 1 !== data.field)
                fuzzyCompare(sent[0][i + 1], v, 1e-6)
        })
        compare(sent[0][8], 10)
    }

    function test_a_typed_anchor_keeps_the_text_in_place() {
        const inspector = make({ anchor_x: 0, anchor_y: 0, scale: 2, rotation: 30 })
        commit(child(inspector, "anchor_field/x_field"), "50")
        const sent = calls(editorCalls, "set_transform")
        compare(sent.length, 1)
        const kept = InspectorState.compensate_anchor(EditorState.project.timeline, inspector.clip, 10, 0.5, 0, 2, 30)
        fuzzyCompare(sent[0][1], kept.x, 1e-6)
        fuzzyCompare(sent[0][2], kept.y, 1e-6)
        verify(Math.abs(kept.x - 0.25) > 1e-3)
        compare([sent[0][3], sent[0][4], sent[0][5], sent[0][6]], [0.5, 0, 2, 30])
    }

    function test_an_unchanged_or_sizeless_commit_sends_no_edit_data() {
        return [
            { tag: "the same position", path: "position_field/x_field", text: "480", canvas: [1920, 1080] },
            { tag: "the same anchor", path: "anchor_field/y_field", text: "50", canvas: [1920, 1080] },
            { tag: "a canvas without width", path: "position_field/x_field", text: "960", canvas: [0, 1080] },
        ]
    }

    function test_an_unchanged_or_sizeless_commit_sends_no_edit(data) {
        const inspector = make({}, data.canvas)
        commit(child(inspector, data.path), data.text)
        compare(calls(editorCalls, "set_transform"), [])
    }

    function test_a_drag_previews_the_opacity_live_then_commits() {
        const inspector = make({})
        // Wide enough for a slider the pointer can press beside the knob.
        inspector.width = 800
        const row = child(inspector, "opacity_row")
        const slider = reveal(inspector, findChild(row, "slider"))
        verify(slider.width > 20)
        mousePress(slider, slider.width * 0.25, 14)
        mouseMove(slider, slider.width * 0.3, 14)
        verify(calls(editorCalls, "preview_override").length >= 1)
        compare(PreviewState.override_clip, "7")
        // The project still has full opacity; the row shows the dragged one.
        verify(row.value < 100)
        compare(calls(editorCalls, "set_transform").length, 0)
        mouseRelease(slider, slider.width * 0.3, 14)
        const sent = calls(editorCalls, "set_transform")
        compare(sent.length, 1)
        fuzzyCompare(sent[0][7] * 100, row.value, 1e-3)
    }

    function test_keyframe_buttons_data() {
        return [
            { tag: "scale on its keyframe: removed", clip: { kf_scale: [{ tick: 10, value: 1 }] }, row: "scale_row",
              removed: [["7", "scale", 10]], set: [] },
            { tag: "scale elsewhere: added linear", clip: { kf_scale: [{ tick: 40, value: 1 }] }, row: "scale_row",
              removed: [], set: [["7", "scale", 10, 1, 0, 0]] },
            { tag: "position: both values", clip: {}, row: "position_field",
              removed: [], set: [["7", "position", 10, 0.25, -0.5, 0]] },
            { tag: "rotation: second value 0", clip: { rotation: 15 }, row: "rotation_row",
              removed: [], set: [["7", "rotation", 10, 15, 0, 0]] },
        ]
    }

    function test_keyframe_buttons(data) {
        const inspector = make(data.clip)
        const field = child(inspector, data.row)
        const toggle = findChild(field, "keyframe_toggle")
        verify(toggle !== null)
        mouseClick(reveal(inspector, toggle))
        compare(calls(inspectorCalls, "remove_param_keyframe"), data.removed)
        compare(calls(inspectorCalls, "set_param_keyframe"), data.set)
    }

    // The Position and Anchor rows in the inspector as a 1600 x 1000 screen
    // shows it: at 100 % its default width, at 200 % 178 px, where the
    // content keeps that width and scrolls sideways. The caption, the fields
    // and the keyframe buttons lie side by side inside the content, clear of
    // the vertical bar, and the buttons, scrolled to, take a click. The rows
    // were laid out for 382 px in a 308 px column, and the buttons lay
    // beyond the inspector's right edge.
    function test_point_rows_keep_their_keyframe_buttons_in_reach_data() {
        return [
            { tag: "position at 100 %", width: PanelSizes.SideLeast, row: "position_field", param: "position" },
            { tag: "anchor at 100 %", width: PanelSizes.SideLeast, row: "anchor_field", param: "anchor" },
            { tag: "position at 200 %", width: 178, row: "position_field", param: "position" },
            { tag: "anchor at 200 %", width: 178, row: "anchor_field", param: "anchor" },
        ]
    }

    function test_point_rows_keep_their_keyframe_buttons_in_reach(data) {
        const keys = [{ tick: 4, value: 0.5, value_y: 0.5 }, { tick: 40, value: 0.5, value_y: 0.5 }]
        const inspector = make({ kf_position: keys, kf_anchor: keys })
        inspector.width = data.width
        const view = findChild(inspector, "body_scroll")
        const content = view.flickable.contentItem
        const row = reveal(inspector, child(inspector, data.row))
        const parts = ["caption", "x_field", "y_field", "previous_keyframe", "keyframe_toggle", "next_keyframe"]
            .map(name => child(row, name))
        const inside = (part, frame, from, to) => {
            const place = part.mapToItem(frame, 0, 0)
            verify(place.x >= from && place.x + part.width <= to,
                   `${part.objectName} spans ${place.x} to ${place.x + part.width}, not within ${from} to ${to}`)
            return place.x + part.width
        }
        let end = 0
        for (const part of parts)
            end = inside(part, content, end, view.flickable.contentWidth - 10)
        view.flickable.contentX = view.flickable.contentWidth - view.flickable.width
        for (const part of parts.slice(3))
            inside(part, view, 0, view.width - 10)
        mouseClick(parts[4])
        compare(calls(inspectorCalls, "set_param_keyframe").map(call => call[1]), [data.param])
        mouseClick(parts[5])
        compare(TimelineState.playhead, 40)
        mouseClick(parts[3])
        compare(TimelineState.playhead, 4)
        Screenshots.save(inspector, "Inspector/text_point_rows_" + data.tag.replace(/[ %]+/g, "_"))
    }

    // Drawn but inert: the headers' titles and links, the blend switch, the
    // uniform-scale switch and the five alignment buttons.
    function test_inert_controls_send_nothing() {
        const inspector = make({})
        const transform = child(inspector, "transform_header")
        compare(findChild(transform, "toggle_place").item, null)
        compare(child(transform, "title").text, "Transform ^")
        compare(child(transform, "title").color, Qt.color("#EEF0F4"))
        compare(child(transform, "reset_label").text, "reset")
        const blend = child(inspector, "blend_header")
        compare(child(blend, "toggle").color, Qt.color("#D4A017"))
        const targets = [child(transform, "title_touch"), child(transform, "reset_touch"),
                         child(blend, "toggle_touch"), child(blend, "title_touch"), child(blend, "reset_touch"),
                         child(inspector, "uniform_scale_switch")]
        for (const name of ["canvas_left_button", "canvas_center_button", "canvas_right_button",
                            "canvas_top_button", "canvas_bottom_button"])
            targets.push(child(inspector, name))
        for (const target of targets)
            mouseClick(reveal(inspector, target))
        compare(inspectorCalls.count, 0)
        compare(editorCalls.count, 0)
        Screenshots.save(inspector, "Inspector/text_transform_blend")
    }
}
