import QtQuick
import QtQuick.Controls
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TimelineRuler"
    width: 900
    height: 100
    visible: true
    when: windowShown

    Component {
        id: rulerComponent
        TimelineRuler {
            x: 10
            y: 10
            width: 800
        }
    }

    SignalSpy {
        id: timelineSpy
        target: TimelineState
        signalName: "invoked"
    }

    // One clip from 40 to 300; markers "A" at 20 and two at 100 (the later
    // one unnamed).

    // A clip counted in frames of the timeline's 30/1.

    // The spy's invocations as [name, arguments] pairs.
    function calls(spy) {
        const out = []
        for (let i = 0; i < spy.count; ++i)
            out.push([spy.signalArguments[i][0], spy.signalArguments[i][1]])
        return out
    }
    function clip(fields) {
        return Object.assign({start_num: 30, start_den: 1, duration_num: 30, duration_den: 1},
                             fields)
    }
    function init() {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1,
            tracks: [{id: "1", kind: 0, clips: [clip({id: "10", start: 40, duration: 260})]}],
            markers: [{id: "5", name: "A", color: "#00E5C7", tick: 20},
                      {id: "6", name: "Beat", color: "#F55A5A", tick: 100},
                      {id: "7", name: "", color: "#6FD85E", tick: 100}]}}))
        TimelineState.zoom = 2
        TimelineState.playhead = 0
        TimelineState.snapping = false
        TimelineState.in_point = -1
        TimelineState.out_point = -1
        TimelineInteraction.scroll_x = -100
        timelineSpy.clear()
    }

    function makeRuler() {
        const ruler = createTemporaryObject(rulerComponent, testCase)
        verify(ruler !== null)
        return ruler
    }

    function test_seek_data() {
        return [
            {tag: "75.5 rounds to 76", x: 51, snapping: false, frame: 76},
            {tag: "beyond the end", x: 790, snapping: false, frame: 300},
            // Frame 296 is 4 from the clip's end at 2 px per frame (distance 5).
            {tag: "snaps to a clip edge", x: 492, snapping: true, frame: 300},
            {tag: "snapping off", x: 492, snapping: false, frame: 296},
            // A press on the flag of the markers at 100, 2 frames right of it.
            {tag: "snaps to a marker", x: 104, snapping: true, frame: 100},
            {tag: "snapping off by a marker", x: 104, snapping: false, frame: 102}
        ]
    }

    // A marker at 44 beside the clip's start at 40: a press takes the
    // playhead to the nearer of the two.
    function test_the_nearer_of_a_marker_and_an_edge_takes_the_playhead_data() {
        return [
            {tag: "the marker", x: 86, frame: 44},
            {tag: "the edge", x: 82, frame: 40},
            {tag: "on the edge", x: 80, frame: 40}
        ]
    }

    function test_the_nearer_of_a_marker_and_an_edge_takes_the_playhead(data) {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1,
            tracks: [{id: "1", kind: 0, clips: [clip({id: "10", start: 40, duration: 260})]}],
            markers: [{id: "5", name: "", color: "#00E5C7", tick: 44}]}}))
        TimelineState.snapping = true
        TimelineInteraction.scroll_x = 0
        const ruler = makeRuler()
        mousePress(ruler, data.x, 25)
        compare(TimelineState.playhead, data.frame)
        mouseRelease(ruler, data.x, 25)
    }

    function test_seek(data) {
        TimelineState.snapping = data.snapping
        const ruler = makeRuler()
        const count = AppState.interaction_count
        mousePress(ruler, data.x, 25)
        compare(TimelineState.playhead, data.frame)
        compare(AppState.interaction_count, count + 1)
        mouseRelease(ruler, data.x, 25)
    }

    function test_a_seek_left_of_frame_0_gives_frame_0() {
        const ruler = makeRuler()
        TimelineState.playhead = 50
        ruler.frame_at(-150)
        compare(TimelineState.playhead, 0)
        // An empty timeline ends at 0: every seek gives frame 0.
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {fps_num: 30, fps_den: 1}}))
        ruler.frame_at(400)
        compare(TimelineState.playhead, 0)
    }

    function test_a_left_drag_keeps_seeking_other_buttons_only_at_the_press() {
        const ruler = makeRuler()
        mousePress(ruler, 200, 25)
        compare(TimelineState.playhead, 150)
        mouseMove(ruler, 300, 25, -1, Qt.LeftButton)
        compare(TimelineState.playhead, 200)
        const count = AppState.interaction_count
        mouseRelease(ruler, 300, 25)
        mousePress(ruler, 200, 25, Qt.MiddleButton)
        compare(TimelineState.playhead, 150)
        mouseMove(ruler, 300, 25, -1, Qt.MiddleButton)
        compare(TimelineState.playhead, 150)
        mouseRelease(ruler, 300, 25, Qt.MiddleButton)
        compare(AppState.interaction_count, count + 1)
    }

    function test_snap_distance_data() {
        return [
            {tag: "0.05", scale: 0.05, distance: 200}, {tag: "4", scale: 4, distance: 3},
            {tag: "8", scale: 8, distance: 1}, {tag: "20", scale: 20, distance: 1},
            {tag: "40", scale: 40, distance: 1}
        ]
    }

    function test_snap_distance(data) {
        TimelineState.snapping = true
        TimelineState.zoom = data.scale
        compare(makeRuler().snap_distance, data.distance)
        TimelineState.snapping = false
    }

    function test_marked_range_data() {
        return [
            {tag: "in after out", in_point: 10, out_point: 5, parts: [false, true, true]},
            {tag: "only out", in_point: -1, out_point: 50, parts: [false, false, true]},
            {tag: "only in", in_point: 20, out_point: -1, parts: [false, true, false]},
            {tag: "equal points", in_point: 30, out_point: 30, parts: [false, true, true]},
            {tag: "a range", in_point: 30, out_point: 60, parts: [true, true, true]}
        ]
    }

    function test_marked_range(data) {
        TimelineState.in_point = data.in_point
        TimelineState.out_point = data.out_point
        const ruler = makeRuler()
        const parts = ["marked_range_band", "in_point_bar", "out_point_bar"].map(n => findChild(ruler, n))
        compare(parts.map(p => p.active), data.parts)
        // The bars lie inside the band: the in bar right of its x, the out
        // bar left of its x.
        if (data.parts[1])
            compare(parts[1].x, data.in_point * 2 - 100)
        if (data.parts[2])
            compare(parts[2].x, data.out_point * 2 - 100 - 2)
        if (data.parts[0])
            compare(String(parts[0].item.color), "#19d4a017")
    }

    function test_markers() {
        const ruler = makeRuler()
        const rows = []
        for (let i = 0; i < ruler.children.length; ++i)
            if (ruler.children[i] instanceof RulerMarkerFlag)
                rows.push(ruler.children[i])
        compare(rows.length, 3)
        compare(rows.map(r => r.x), [-60, 100, 100])
        compare(rows.map(r => findChild(r, "marker_name").active), [true, true, false])
        compare(String(findChild(rows[1], "marker_flag").color), "#f55a5a")
        compare(findChild(rows[1], "marker_name").item.text, "Beat")
        TimelineState.playhead = 60
        Screenshots.save(ruler, "Timeline/ruler_markers")
    }

    // A long name is taken whole and drawn only up to the next marker, elided.
    function test_a_long_marker_name_stops_before_the_next_marker() {
        const long_name = "a marker name well past two hundred characters ".repeat(6)
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1, tracks: [],
            markers: [{id: "5", name: long_name, color: "#00E5C7", tick: 20},
                      {id: "6", name: "B", color: "#00E5C7", tick: 60}]}}))
        const ruler = makeRuler()
        const rows = []
        for (let i = 0; i < ruler.children.length; ++i)
            if (ruler.children[i] instanceof RulerMarkerFlag)
                rows.push(ruler.children[i])
        compare(rows.length, 2)
        const label = findChild(rows[0], "marker_name").item
        compare(label.text, long_name)
        compare(label.elide, Text.ElideRight)
        verify(rows[0].x + 5 + label.width <= rows[1].x - 3, label.width)
        rows[0].naming = true
        const entry = findChild(rows[0], "marker_name_entry")
        compare(entry.text, long_name)
        compare(entry.maximumLength, 32767)
    }

    // The name cut short before the next marker reads whole in a tooltip
    // while the pointer rests on its flag; an unnamed marker shows none.
    function test_the_pointer_on_a_flag_shows_its_whole_name() {
        const long_name = "Question 1: where did you grow up"
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1,
            tracks: [{id: "1", kind: 0, clips: [clip({id: "10", start: 40, duration: 260})]}],
            markers: [{id: "5", name: long_name, color: "#00E5C7", tick: 20},
                      {id: "6", name: "", color: "#00E5C7", tick: 60}]}}))
        TimelineInteraction.scroll_x = 0
        const ruler = makeRuler()
        const rows = []
        for (let i = 0; i < ruler.children.length; ++i)
            if (ruler.children[i] instanceof RulerMarkerFlag)
                rows.push(ruler.children[i])
        verify(findChild(rows[0], "marker_name").item.truncated)
        const named = findChild(rows[0], "marker_hit_area")
        mouseMove(ruler, 40, 8)
        tryVerify(() => named.ToolTip.visible)
        compare(named.ToolTip.text, long_name)
        const unnamed = findChild(rows[1], "marker_hit_area")
        mouseMove(ruler, 120, 8)
        tryVerify(() => unnamed.containsMouse && !named.ToolTip.visible)
        verify(!unnamed.ToolTip.visible)
        // A left press still seeks.
        mousePress(ruler, 40, 8)
        compare(TimelineState.playhead, 20)
        mouseRelease(ruler, 40, 8)
    }

    function test_a_right_press_on_a_marker_removes_it_without_seeking() {
        const ruler = makeRuler()
        TimelineState.playhead = 7
        const count = AppState.interaction_count
        // Both markers at x 100: the later one takes the press.
        mousePress(ruler, 104, 20, Qt.RightButton)
        mouseRelease(ruler, 104, 20, Qt.RightButton)
        compare(calls(timelineSpy), [["remove_marker", ["7"]]])
        compare(TimelineState.playhead, 7)
        compare(AppState.interaction_count, count + 1)
        // A left press there seeks.
        mousePress(ruler, 104, 20)
        compare(TimelineState.playhead, 102)
        mouseRelease(ruler, 104, 20)
        compare(timelineSpy.count, 1)
    }

    // A double click on a marker opens its field over the name; Enter or a
    // press elsewhere commits the typed name, Escape drops it. Markers 6 and
    // 7 share x 100: the later one, drawn on top, takes the double click on
    // the flag; beside it only "Beat"'s name is there to take it.
    function test_naming_a_marker_data() {
        return [
            {tag: "Enter renames", x: 104, typed: "Intro", end: "enter", calls: [["rename_marker", ["7", "Intro"]]]},
            {tag: "on the name", x: 118, typed: "Drop", end: "enter", calls: [["rename_marker", ["6", "Drop"]]]},
            {tag: "leaving the field commits", x: 104, typed: "Outro", end: "press", calls: [["rename_marker", ["7", "Outro"]]]},
            {tag: "spaces are trimmed", x: 104, typed: "  Intro ", end: "enter", calls: [["rename_marker", ["7", "Intro"]]]},
            {tag: "Escape drops the typing", x: 118, typed: "Drop", end: "escape", calls: []},
            {tag: "the same name sends nothing", x: 118, typed: "Beat", end: "enter", calls: []},
            {tag: "an empty name clears it", x: 118, typed: "", end: "enter", calls: [["rename_marker", ["6", ""]]]}
        ]
    }

    function test_naming_a_marker(data) {
        const ruler = makeRuler()
        mouseDoubleClickSequence(ruler, data.x, 20)
        const entry = findChild(ruler, "marker_name_entry")
        verify(entry !== null)
        verify(entry.activeFocus)
        // It opens with the name selected, so typing replaces it.
        compare(entry.selectedText, entry.text)
        entry.text = data.typed
        if (data.end === "enter")
            keyClick(Qt.Key_Return)
        else if (data.end === "escape")
            keyClick(Qt.Key_Escape)
        else
            entry.focus = false
        compare(calls(timelineSpy), data.calls)
        tryVerify(() => findChild(ruler, "marker_name_entry") === null)
        // The flags show the published names again.
        const names = []
        for (let i = 0; i < ruler.children.length; ++i)
            if (ruler.children[i] instanceof RulerMarkerFlag)
                names.push(findChild(ruler.children[i], "marker_name").active)
        compare(names, [true, true, false])
    }

    function test_a_double_click_off_the_markers_opens_no_field() {
        const ruler = makeRuler()
        mouseDoubleClickSequence(ruler, 300, 20)
        compare(findChild(ruler, "marker_name_entry"), null)
        compare(TimelineState.playhead, 200)
    }

    function test_the_field_shows_over_the_ruler() {
        const ruler = makeRuler()
        mouseDoubleClickSequence(ruler, 118, 20)
        const entry = findChild(ruler, "marker_name_entry")
        verify(entry !== null)
        entry.text = "Chorus"
        Screenshots.save(ruler, "Timeline/ruler_marker_name_field")
        keyClick(Qt.Key_Escape)
    }

    function test_ticks_data() {
        return [
            {tag: "1 px per frame", scale: 1, labels: ["00:00", "00:03", "00:06"], first_x: 0},
            {tag: "10 px per frame", scale: 10, labels: ["00:00", "10f", "20f", "00:01"], first_x: 0}
        ]
    }

    function test_ticks(data) {
        TimelineInteraction.scroll_x = 0
        TimelineState.zoom = data.scale
        const ruler = makeRuler()
        const labels = []
        for (let i = 0; i < ruler.children.length; ++i) {
            const row = ruler.children[i]
            if (!(row instanceof RulerTick))
                continue
            const label = findChild(row, "major_label")
            if (label.active && labels.length < data.labels.length)
                labels.push(label.item.text)
            // A major label is centred on its tick and in the ruler's height.
            if (label.active)
                compare(label.x, -label.width / 2)
            else
                compare(findChild(row, "minor_dot").y, 14)
        }
        compare(labels, data.labels)
    }

    function test_playhead_pin() {
        TimelineInteraction.scroll_x = 0
        TimelineState.playhead = 0
        const ruler = makeRuler()
        const line = findChild(ruler, "playhead_line")
        compare([line.x, line.width, line.height], [0, 1, 30])
        const head = findChild(ruler, "playhead_head")
        compare([head.x, head.y, head.width, head.height, head.radius], [-4.5, 3, 10, 10, 3])
        compare(findChild(ruler, "playhead_tip").y, 12)
        TimelineState.playhead = 30
        compare(line.x, 60)
    }
}
