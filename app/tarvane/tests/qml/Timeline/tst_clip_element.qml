import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TimelineClip"
    width: 900
    height: 200
    visible: true
    when: windowShown

    Component {
        id: clipComponent
        TimelineClip {
            track_id: "1"
            track_kind: 0
            track_color: "#4A6FA5"
            lane_index: 0
            px_per_frame: 2
            clip_height: 55
        }
    }

    // Track "1": clips 10 (0-100, linked "g") and 11 (150-30 frames).
    // Track "2": clip 20 (20-50, linked "g").
    SignalSpy {
        id: copied

        target: EditorState
        signalName: "invoked"
    }

    function clip(fields) {
        return Object.assign({start_num: 30, start_den: 1, duration_num: 30, duration_den: 1,
                              volume: 1, speed: 1, name: "beach"}, fields)
    }
    readonly property var clip10: clip({id: "10", start: 0, duration: 100, link: "g"})
    readonly property var clip11: clip({id: "11", start: 150, duration: 30})
    readonly property var clip20: clip({id: "20", start: 20, duration: 50, link: "g"})

    function init() {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1,
            tracks: [{id: "1", kind: 0, color: "#4A6FA5", clips: [clip10, clip11]},
                     {id: "2", kind: 1, color: "#C99846", clips: [clip20]}]}}))
        TimelineState.linkage = false
        EditorCommands.clear_selection()
        const view = TimelineInteraction
        view.drag_clip = ""
        view.drag_track = ""
        view.drag_group = false
        view.drop_pending = false
        view.drag_dx = 0
        view.drag_dy = 0
        view.trim_clip = ""
        view.trim_track = ""
        view.trimming = false
        view.trim_delta = 0
        view.scroll_x = 0
        view.viewport_width = 800
    }

    function makeClip(record, properties) {
        const element = createTemporaryObject(clipComponent, testCase,
            Object.assign({clip: UiRecords.make_clip(record)}, properties || {}))
        verify(element !== null)
        return element
    }

    function part(element, name) {
        const loader = findChild(element, name)
        return loader && loader.active ? loader.item : null
    }

    function test_geometry_data() {
        return [
            {tag: "placed at start and length", start: 10, duration: 50, zoom: 2,
             x: 20, width: 100, radius: 4, edge: 6},
            {tag: "12 px has 4 px edges", start: 0, duration: 6, zoom: 2,
             x: 0, width: 12, radius: 4, edge: 4},
            {tag: "zero frames", start: 5, duration: 0, zoom: 2, x: 10, width: 0, radius: 4, edge: 0},
            {tag: "4096 px is square", start: 0, duration: 1024, zoom: 4,
             x: 0, width: 4096, radius: 0, edge: 6}
        ]
    }

    function test_geometry(data) {
        const element = makeClip(clip({id: "10", start: data.start, duration: data.duration}),
                                 {px_per_frame: data.zoom})
        compare([element.x, element.y, element.width, element.height],
                [data.x, 2.5, data.width, 55])
        compare(element.radius, data.radius)
        const left = findChild(element, "left_edge")
        const right = findChild(element, "right_edge")
        compare([left.x, left.width], [0, data.edge])
        compare([right.x, right.width], [data.width - data.edge, data.edge])
    }

    function test_just_under_4096_px_keeps_round_corners() {
        const element = makeClip(clip({id: "10", start: 0, duration: 40959}), {px_per_frame: 0.1})
        fuzzyCompare(element.width, 4095.9, 1e-3)
        compare(element.radius, 4)
    }

    function test_dimmed_data() {
        return [
            {tag: "at rest", enabled: true, drag: "", group: false, trim: "", select: false,
             alpha: 255},
            {tag: "disabled track", enabled: false, drag: "", group: false, trim: "", select: false,
             alpha: 89},
            {tag: "pressed for a move", enabled: true, drag: "10", group: false, trim: "",
             select: false, alpha: 89},
            {tag: "another clip moved alone", enabled: true, drag: "11", group: false, trim: "",
             select: true, alpha: 255},
            {tag: "selected in a group move", enabled: true, drag: "11", group: true, trim: "",
             select: true, alpha: 89},
            {tag: "selected while another is trimmed", enabled: true, drag: "", group: false,
             trim: "11", select: true, alpha: 89}
        ]
    }

    function test_dimmed(data) {
        const element = makeClip(clip10, {track_enabled: data.enabled})
        if (data.select)
            UiState.set_selection(UiRecords.make_selection({clip: "10", track: "1",
                                                            clips: ["10", "11"]}))
        TimelineInteraction.drag_group = data.group
        TimelineInteraction.drag_track = data.drag !== "" ? "1" : ""
        TimelineInteraction.drag_clip = data.drag
        TimelineInteraction.trim_track = data.trim !== "" ? "1" : ""
        TimelineInteraction.trim_clip = data.trim
        compare(UiFormat.alpha_byte(element.color.a), data.alpha)
        compare(element.dimmed, data.alpha !== 255)
    }

    function test_a_press_selects_the_clip_and_arms_its_move() {
        const element = makeClip(clip10)
        const before = AppState.interaction_count
        mousePress(element, 30, 20)
        compare(AppState.interaction_count, before + 1)
        compare(TimelineState.selected_clips, ["10"])
        compare([TimelineState.selected_clip, TimelineState.selected_track], ["10", "1"])
        const view = TimelineInteraction
        compare([view.drag_track, view.drag_clip, view.drag_group], ["1", "10", false])
        compare([view.drag_row, view.drag_start, view.drag_duration, view.drag_label],
                [0, 0, 100, "beach"])
        verify(Qt.colorEqual(view.drag_color, "#4A6FA5"))
        verify(element.moving)
        mouseMove(element, 70, 45)
        compare([view.drag_dx, view.drag_dy], [40, 25])
        // Test events land on whole window pixels; the clip lies at y 2.5.
        const at = element.mapToItem(null, 70, 45)
        fuzzyCompare(view.pointer_x, at.x, 0.5)
        fuzzyCompare(view.pointer_y, at.y, 0.5)
        mouseRelease(element, 70, 45)
        verify(view.drop_pending)
    }

    // A press and release without travel past the drag threshold is a click:
    // it selects the clip and leaves no move for the panel to commit.
    function test_a_click_leaves_no_move_data() {
        return [
            {tag: "no motion", dx: 0, dy: 0},
            {tag: "a twitch", dx: 2, dy: -1}
        ]
    }

    function test_a_click_leaves_no_move(data) {
        const element = makeClip(clip10)
        mousePress(element, 30, 20)
        if (data.dx !== 0 || data.dy !== 0)
            mouseMove(element, 30 + data.dx, 20 + data.dy)
        mouseRelease(element, 30 + data.dx, 20 + data.dy)
        compare(TimelineState.selected_clips, ["10"])
        const view = TimelineInteraction
        compare([view.drag_clip, view.drag_dx, view.drag_dy, view.drop_pending], ["", 0, 0, false])
        verify(!element.moving)
    }

    function test_with_linkage_a_press_takes_the_link_group_and_moves_it_together() {
        TimelineState.linkage = true
        const element = makeClip(clip10)
        mousePress(element, 30, 20)
        compare(TimelineState.selected_clips, ["10", "20"])
        verify(TimelineInteraction.drag_group)
        mouseRelease(element, 30, 20)
    }

    // The press keeps the selection for a drag of all of it; let go where
    // it was pressed, the click leaves the clip alone selected, with its
    // link group while Link is on. A drag keeps the selection.
    function test_a_press_on_a_clip_of_a_larger_selection_only_makes_it_primary_data() {
        return [
            {tag: "Link off", linkage: false, clicked: ["10"]},
            {tag: "Link on", linkage: true, clicked: ["10", "20"]},
        ]
    }

    function test_a_press_on_a_clip_of_a_larger_selection_only_makes_it_primary(data) {
        TimelineState.linkage = data.linkage
        const larger = UiRecords.make_selection({clip: "11", track: "1", clips: ["11", "10", "20"]})
        UiState.set_selection(larger)
        const element = makeClip(clip10)
        mousePress(element, 30, 20)
        compare(TimelineState.selected_clips, ["11", "10", "20"])
        compare([TimelineState.selected_clip, TimelineState.selected_track], ["10", "1"])
        verify(TimelineInteraction.drag_group)
        mouseRelease(element, 30, 20)
        compare(TimelineState.selected_clips, data.clicked)
        compare([TimelineState.selected_clip, TimelineState.selected_track], ["10", "1"])
        verify(!TimelineInteraction.drop_pending)

        UiState.set_selection(larger)
        mousePress(element, 30, 20)
        mouseMove(element, 70, 20, -1, Qt.LeftButton)
        mouseRelease(element, 70, 20)
        compare(TimelineState.selected_clips, ["11", "10", "20"])
        verify(TimelineInteraction.drop_pending)
    }

    function test_shift_toggles_the_clip_and_arms_nothing() {
        UiState.set_selection(UiRecords.make_selection({clip: "11", track: "1", clips: ["11"]}))
        const element = makeClip(clip10)
        const before = AppState.interaction_count
        mousePress(element, 30, 20, Qt.LeftButton, Qt.ShiftModifier)
        mouseRelease(element, 30, 20, Qt.LeftButton, Qt.ShiftModifier)
        compare(TimelineState.selected_clips, ["11", "10"])
        compare(TimelineState.selected_clip, "10")
        compare(TimelineInteraction.drag_clip, "")
        verify(!TimelineInteraction.drop_pending)
        compare(AppState.interaction_count, before + 1)
        mousePress(element, 30, 20, Qt.LeftButton, Qt.ShiftModifier)
        compare(TimelineState.selected_clips, ["11"])
        mouseRelease(element, 30, 20, Qt.LeftButton, Qt.ShiftModifier)
    }

    function menu() {
        return findChild(testCase, "ClipMenu")
    }

    function test_a_right_click_selects_and_opens_the_clip_menu_which_escape_closes_alone() {
        TimelineState.linkage = true
        const element = makeClip(clip10)
        mouseClick(element, 30, 20, Qt.RightButton)
        compare(TimelineState.selected_clips, ["10", "20"])
        compare(TimelineState.selected_clip, "10")
        const shown = findChild(element, "ClipMenu")
        verify(shown !== null)
        tryCompare(shown, "opened", true)
        // The editor's rows, each with its shortcut; Link turns into Unlink
        // on a linked selection, and nothing can be pasted before a copy.
        const rows = shown.rows
        // Synchronise by sound wants two recordings: a picture and its
        // linked sound are one.
        compare(rows.map(r => r.text), ["Cut", "Copy", "Paste", "Duplicate", "Split at playhead", "Delete",
                                        "Ripple delete", "Unlink", "Synchronise by sound"])
        compare(rows.map(r => r.shortcut), ["Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+D", "Ctrl+B", "Del",
                                            "Shift+Del", "Ctrl+Shift+L", ""])
        compare(rows.map(r => r.enabled), [true, true, false, true, false, true, true, true, false])
        const paste = findChild(shown.contentItem, "clip_menu_paste")
        verify(paste !== null)
        verify(!paste.enabled)
        compare(findChild(paste, "row_shortcut").text, "Ctrl+V")
        keyClick(Qt.Key_Escape)
        tryVerify(() => findChild(element, "ClipMenu") === null)
        // Escape closed the menu alone: the selection stays.
        compare(TimelineState.selected_clips, ["10", "20"])
    }

    function test_a_right_click_on_a_clip_of_the_selection_keeps_the_selection() {
        UiState.set_selection(UiRecords.make_selection({clip: "20", track: "2", clips: ["20", "11", "10"]}))
        const element = makeClip(clip10)
        mouseClick(element, 30, 20, Qt.RightButton)
        compare(TimelineState.selected_clips, ["20", "11", "10"])
        compare(TimelineState.selected_clip, "10")
        const shown = findChild(element, "ClipMenu")
        verify(shown !== null)
        keyClick(Qt.Key_Escape)
        tryVerify(() => findChild(element, "ClipMenu") === null)
    }

    // Unlink from the menu unlinks the selection and leaves the clip right-
    // clicked selected alone: its partner, selected through the link, would
    // otherwise move with it at the next drag.
    function test_unlink_from_the_menu_keeps_the_right_clicked_clip_alone_selected_data() {
        return [
            { tag: "a linked clip selected with its partner by the right click", linkage: true,
              before: null, sent: ["10", "20"] },
            { tag: "a clip of a larger selection", linkage: false,
              before: {clip: "20", track: "2", clips: ["20", "11", "10"]}, sent: ["20", "11", "10"] },
        ]
    }

    function test_unlink_from_the_menu_keeps_the_right_clicked_clip_alone_selected(data) {
        TimelineState.linkage = data.linkage
        if (data.before)
            UiState.set_selection(UiRecords.make_selection(data.before))
        const element = makeClip(clip10)
        mouseClick(element, 30, 20, Qt.RightButton)
        const shown = findChild(element, "ClipMenu")
        verify(shown !== null)
        tryCompare(shown, "opened", true)
        const unlink = findChild(shown.contentItem, "clip_menu_link")
        compare(unlink.text, "Unlink")
        copied.clear()
        mouseClick(unlink)
        tryVerify(() => findChild(element, "ClipMenu") === null)
        compare(copied.signalArguments.filter(a => a[0] === "unlink_selection").map(a => a[1]), [[data.sent]])
        compare([TimelineState.selected_track, TimelineState.selected_clip, TimelineState.selected_clips],
                ["1", "10", ["10"]])
    }

    // A right click on a clip of a locked track selects nothing; its menu
    // says so and dims every edit, but Copy, which takes the clip with its
    // partner (Link is on), by a click or Ctrl+C.
    function test_the_menu_of_a_locked_tracks_clip_copies_the_clip_data() {
        return [
            { tag: "a click on Copy", key: false },
            { tag: "Ctrl+C", key: true },
        ]
    }

    function test_the_menu_of_a_locked_tracks_clip_copies_the_clip(data) {
        TimelineState.linkage = true
        const element = makeClip(clip10, {locked: true, track_name: "V1"})
        mouseClick(element, 30, 20, Qt.RightButton)
        const shown = findChild(element, "ClipMenu")
        verify(shown !== null)
        tryCompare(shown, "opened", true)
        compare(TimelineState.selected_clips, [])
        compare(findChild(shown.contentItem, "clip_menu_locked_note").text, "Track V1 is locked")
        compare(shown.rows.map(r => r.text), ["Cut", "Copy", "Paste", "Duplicate", "Split at playhead", "Delete",
                                              "Ripple delete"])
        compare(shown.rows.map(r => r.enabled), [false, true, false, false, false, false, false])
        copied.clear()
        if (data.key)
            keyClick(Qt.Key_C, Qt.ControlModifier)
        else
            mouseClick(findChild(shown.contentItem, "clip_menu_copy"))
        tryVerify(() => findChild(element, "ClipMenu") === null)
        compare(copied.signalArguments.filter(a => a[0] === "copy_selection").map(a => a[1]), [[["10", "20"]]])
        compare(TimelineState.selected_clips, [])
    }

    function test_other_buttons_and_a_locked_track_do_nothing() {
        const element = makeClip(clip10)
        mousePress(element, 30, 20, Qt.MiddleButton)
        mouseRelease(element, 30, 20, Qt.MiddleButton)
        compare(TimelineState.selected_clips, [])
        element.locked = true
        for (const x of [2, 30, 198]) {
            mousePress(element, x, 20)
            mouseRelease(element, x, 20)
        }
        compare(TimelineState.selected_clips, [])
        compare([TimelineInteraction.drag_clip, TimelineInteraction.trim_clip], ["", ""])
    }

    function test_an_edge_drag_trims_data() {
        return [
            {tag: "start edge", x: 3, start_edge: true, modifiers: Qt.NoModifier, selected: ["10", "20"]},
            {tag: "end edge", x: 197, start_edge: false, modifiers: Qt.NoModifier, selected: ["10", "20"]},
            // Alt trims this side of the linked pair alone.
            {tag: "start edge with Alt", x: 3, start_edge: true, modifiers: Qt.AltModifier, selected: ["10"]},
            {tag: "end edge with Alt", x: 197, start_edge: false, modifiers: Qt.AltModifier, selected: ["10"]}
        ]
    }

    function test_an_edge_drag_trims(data) {
        TimelineState.linkage = true
        UiState.set_selection(UiRecords.make_selection({clip: "11", track: "1", clips: ["11"]}))
        const element = makeClip(clip10)
        const before = AppState.interaction_count
        mousePress(element, data.x, 20, Qt.LeftButton, data.modifiers)
        compare(AppState.interaction_count, before + 1)
        compare(TimelineState.selected_clips, data.selected)
        const view = TimelineInteraction
        compare([view.trim_track, view.trim_clip, view.trim_from_start, view.trim_row,
                 view.trim_duration, view.trim_delta, view.trimming, view.trim_alone],
                ["1", "10", data.start_edge, 0, 100, 0, true, data.modifiers === Qt.AltModifier])
        verify(Qt.colorEqual(view.trim_color, "#4A6FA5"))
        verify(element.trimming)
        compare(view.drag_clip, "")
        mouseMove(element, data.x - 14, 30)
        compare(view.trim_delta, -14)
        const at = element.mapToItem(null, data.x - 14, 30)
        fuzzyCompare(view.pointer_x, at.x, 0.5)
        fuzzyCompare(view.pointer_y, at.y, 0.5)
        mouseRelease(element, data.x - 14, 30)
        verify(!view.trimming)
    }

    // An edge released after the trim was taken over elsewhere (the clip is
    // no longer the trimmed one) leaves the flag alone.
    function test_releasing_an_edge_of_a_clip_not_trimmed_sends_nothing() {
        const element = makeClip(clip10)
        mousePress(element, 3, 20)
        TimelineInteraction.trim_clip = "11"
        mouseRelease(element, 3, 20)
        verify(TimelineInteraction.trimming)
    }

    function test_grips_and_outline() {
        const element = makeClip(clip10)
        compare([part(element, "ClipStartTrimGrip"), part(element, "ClipEndTrimGrip"), part(element, "ClipSelectionOutline")], [null, null, null])
        mouseMove(element, 2, 20)
        verify(part(element, "ClipStartTrimGrip") !== null)
        compare(part(element, "ClipEndTrimGrip"), null)
        mouseMove(element, 100, 20)
        compare(part(element, "ClipStartTrimGrip"), null)
        UiState.set_selection(UiRecords.make_selection({clip: "10", track: "1", clips: ["10"]}))
        const left = part(element, "ClipStartTrimGrip")
        const right = part(element, "ClipEndTrimGrip")
        compare([left.x, left.y, left.width, left.height], [2, 13.75, 2, 27.5])
        compare([right.x, right.width], [196, 2])
        verify(Qt.colorEqual(left.color, "#EEF0F4"))
        const outline = part(element, "ClipSelectionOutline")
        compare([outline.width, outline.height, outline.radius, outline.border.width],
                [200, 55, 4, 1])
        verify(Qt.colorEqual(outline.border.color, "#EEF0F4"))
        TimelineInteraction.drag_track = "1"
        TimelineInteraction.drag_clip = "10"
        compare(UiFormat.alpha_byte(outline.border.color.a), 89)
        verify(part(element, "ClipStartTrimGrip") !== null)
    }

    function test_a_narrow_selected_clip_still_shows_both_grips() {
        const element = makeClip(clip({id: "10", start: 0, duration: 2}))
        UiState.set_selection(UiRecords.make_selection({clip: "10", track: "1", clips: ["10"]}))
        compare(element.width, 4)
        compare([part(element, "ClipStartTrimGrip").x, part(element, "ClipEndTrimGrip").x], [2, 0])
    }

    function test_derived_values_data() {
        return [
            {tag: "fades in pixels", fields: {duration: 300, fade_in: 1, fade_out: 2},
             zoom: 2, fade_in_width: 60, fade_out_width: 120},
            {tag: "no rate, no fades", fields: {duration: 300, duration_num: 0, fade_in: 1},
             zoom: 2, fade_in_width: 0, fade_out_width: 0}
        ]
    }

    function test_derived_values(data) {
        const element = makeClip(clip(Object.assign({id: "10", start: 0}, data.fields)),
                                 {px_per_frame: data.zoom})
        fuzzyCompare(element.fade_in_width, data.fade_in_width, 1e-4)
        fuzzyCompare(element.fade_out_width, data.fade_out_width, 1e-4)
    }

    function test_live_fades_follow_the_drag_and_stay_inside_the_clip_data() {
        return [
            {tag: "fade-in right", drag: 1, dx: 20, in_x: 80, out_x: 120},
            // A fade stops where the other begins, which the edit keeps.
            {tag: "fade-in into the fade-out", drag: 1, dx: 1000, in_x: 480, out_x: 120},
            {tag: "fade-out into the fade-in", drag: 2, dx: -1000, in_x: 60, out_x: 540},
            {tag: "fade-in below zero", drag: 1, dx: -100, in_x: 0, out_x: 120},
            {tag: "fade-out right shortens it", drag: 2, dx: 20, in_x: 60, out_x: 100},
            {tag: "no drag", drag: 0, dx: 50, in_x: 60, out_x: 120}
        ]
    }

    function test_live_fades_follow_the_drag_and_stay_inside_the_clip(data) {
        const element = makeClip(clip({id: "10", start: 0, duration: 300, fade_in: 1, fade_out: 2}))
        element.fade_drag = data.drag
        element.fade_drag_dx = data.dx
        fuzzyCompare(element.fade_in_x, data.in_x, 1e-4)
        fuzzyCompare(element.fade_out_x, data.out_x, 1e-4)
        fuzzyCompare(element.fade_in_fraction, data.in_x / 600, 1e-6)
    }

    function test_strip_columns_follow_scroll_and_viewport() {
        const element = makeClip(clip({id: "10", start: 300, duration: 600}))
        // Clip at x 600; viewport 800 wide at scroll 0: columns −3 … 0.
        compare([element.first_strip_column, element.last_strip_column], [-3, 0])
        TimelineInteraction.scroll_x = -1000
        compare([element.first_strip_column, element.last_strip_column], [1, 4])
    }

    function test_badge_flags_data() {
        return [
            {tag: "unity", volume: 1, keyed: false, fade_in: 0, flags: [false, false, false, false]},
            {tag: "muted", volume: 0, keyed: false, fade_in: 0, flags: [true, false, false, false]},
            {tag: "nearly muted", volume: 5e-7, keyed: false, fade_in: 0,
             flags: [true, false, false, false]},
            {tag: "gain", volume: 1.25, keyed: false, fade_in: 0, flags: [false, true, false, false]},
            {tag: "unity with a fade", volume: 1, keyed: false, fade_in: 0.5,
             flags: [false, false, true, false]},
            {tag: "keyed", volume: 0, keyed: true, fade_in: 0.5, flags: [false, false, false, true]},
            // A picture whose sound was detached: its level is the sound clip's.
            {tag: "a picture without its sound", volume: 0.5, keyed: false, fade_in: 0, silent: true,
             flags: [false, false, false, false]},
            {tag: "a picture without its sound, keyed", volume: 0, keyed: true, fade_in: 0.5, silent: true,
             flags: [false, false, false, false]}
        ]
    }

    function test_badge_flags(data) {
        const element = makeClip(clip({id: "10", start: 0, duration: 100, volume: data.volume,
                                       has_volume_keys: data.keyed, fade_in: data.fade_in, media: "5",
                                       has_audio: !data.silent}))
        compare([element.show_muted_badge, element.show_volume_badge, element.show_fade_badge,
                 element.show_volume_keys_badge], data.flags)
    }
}
