import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TimelinePanel"
    width: 900
    height: 520
    visible: true
    when: windowShown

    Component {
        id: panelComponent
        TimelinePanel {
            x: 20
            y: 30
            width: 800
            height: 470
        }
    }

    SignalSpy {
        id: editorSpy
        target: EditorState
        signalName: "invoked"
    }

    // Track "1" (video): clips 10 at 0-100 and 11 at 200-260. Track "2"
    // (audio): clip 20 at 40-90, linked to 10. Track "3" (video, locked).

    // A clip counted in frames of the timeline's 30/1.
    function clip(fields) {
        return Object.assign({start_num: 30, start_den: 1, duration_num: 30, duration_den: 1},
                             fields)
    }
    function project(extra) {
        const timeline = Object.assign({
            fps_num: 30,
            fps_den: 1,
            tracks: [
                {id: "1", name: "Video 1", kind: 0, color: "#4A6FA5", enabled: true,
                 clips: [clip({id: "10", start: 0, duration: 100, link: "g"}),
                         clip({id: "11", start: 200, duration: 60})]},
                {id: "2", name: "Audio 1", kind: 1, color: "#C99846", enabled: true,
                 clips: [clip({id: "20", start: 40, duration: 50, link: "g"})]},
                {id: "3", name: "Video 2", kind: 0, color: "#4A6FA5", enabled: true, locked: true,
                 clips: []}
            ]
        }, extra || {})
        return UiRecords.make_projection({timeline: timeline})
    }

    function init() {
        TestGlobals.set(EditorState, "project", project())
        TimelineState.zoom = 1
        TimelineState.playhead = 0
        TimelineState.snapping = false
        TimelineState.magnet = false
        TimelineState.linkage = true
        EditorCommands.clear_selection()
        const view = TimelineInteraction
        view.scroll_x = 0
        view.scroll_y = 0
        view.drag_clip = ""
        view.drag_track = ""
        view.drag_group = false
        view.drag_dx = 0
        view.drag_dy = 0
        view.drop_pending = false
        view.trim_clip = ""
        view.trim_track = ""
        view.trimming = false
        view.trim_delta = 0
        view.marquee_active = false
        AppState.drag_active = false
        AppState.drag_x = 0
        AppState.drag_y = 0
        AppState.drag_generator_key = ""
        AppState.drag_media_id = ""
        editorSpy.clear()
    }

    function makePanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel !== null)
        return panel
    }

    function calls(spy, name) {
        const found = []
        for (let i = 0; i < spy.count; ++i)
            if (spy.signalArguments[i][0] === name)
                found.push(spy.signalArguments[i][1])
        return found
    }

    // ----- layout and view -----

    function test_rows_and_columns() {
        const panel = makePanel()
        const toolbar = findChild(panel, "TimelineToolbar")
        compare(toolbar.height, 40)
        compare(toolbar.width, 800)
        const ruler = findChild(panel, "ruler_host")
        compare([ruler.x, ruler.y, ruler.width, ruler.height], [160, 40, 640, 30])
        const lanes = findChild(panel, "lanes_area")
        compare([lanes.x, lanes.y, lanes.width, lanes.height], [160, 70, 640, 400])
        compare(findChild(panel, "header_column").width, 100)
        compare(TimelineInteraction.viewport_width, 640)
        compare(panel.content_height, 264)
        // 260 frames plus five seconds at 30 fps, at 1 px per frame.
        compare(panel.content_width, 410)
        compare(panel.lanes_content_width, 640)
        compare(panel.min_scroll_x, 0)
        compare(panel.min_scroll_y, 0)
        TimelineState.playhead = 120
        TimelineState.in_point = 30
        TimelineState.out_point = 90
        Screenshots.save(panel, "Timeline/panel")
        TimelineState.in_point = -1
        TimelineState.out_point = -1
    }

    function test_one_header_lane_and_overlay_list_per_track() {
        const panel = makePanel()
        const content = findChild(panel, "lanes_content")
        let lanes = 0
        for (let i = 0; i < content.children.length; ++i)
            if (content.children[i] instanceof TrackLane) {
                compare(content.children[i].y, 68 * (content.children[i].row_index + 1))
                ++lanes
            }
        compare(lanes, 3)
        TestGlobals.set(EditorState, "project", project({tracks: []}))
        compare(panel.track_count, 0)
        compare(panel.content_height, 60)
    }

    // The clip elements of the lanes, by clip id.
    function clipElements(panel) {
        const content = findChild(panel, "lanes_content")
        const found = {}
        for (let i = 0; i < content.children.length; ++i) {
            const lane = content.children[i]
            if (!(lane instanceof TrackLane))
                continue
            for (let j = 0; j < lane.children.length; ++j)
                if (lane.children[j].clip_id !== undefined)
                    found[lane.children[j].clip_id] = lane.children[j]
        }
        return found
    }

    // 300 clips of 30 px on one track, 9,000 px long, in a view 640 wide:
    // elements exist for the clips within one view width of it (and for the
    // clip a gesture holds), parts only for those in it; a clip that stays
    // near the view keeps its element.
    function test_only_clips_near_the_view_get_elements() {
        const clips = []
        for (let i = 0; i < 300; ++i)
            clips.push(clip({id: "c" + i, start: 30 * i, duration: 30, kind: "solid"}))
        TestGlobals.set(EditorState, "project", project({tracks: [
            {id: "1", name: "Video 1", kind: 0, color: "#4A6FA5", enabled: true, clips: clips}]}))
        const panel = makePanel()
        let shown = clipElements(panel)
        // Frames −640 to 1,280: clips c0 to c42.
        compare(Object.keys(shown).length, 43)
        verify(shown["c0"] !== undefined && shown["c42"] !== undefined)
        compare(shown["c42"].x, 1260)
        // Past the view's edge a clip stays bare: what it holds comes when it scrolls in.
        compare(findChild(shown["c21"], "ClipSolidFill").active, true)
        compare(findChild(shown["c22"], "ClipSolidFill").active, false)
        TimelineInteraction.scroll_x = -6000
        shown = clipElements(panel)
        verify(shown["c0"] === undefined)
        verify(shown["c178"] !== undefined && shown["c242"] !== undefined)
        compare(Object.keys(shown).length, 65)
        const kept = shown["c200"]
        TimelineInteraction.scroll_x = -6030
        compare(clipElements(panel)["c200"], kept)
        TimelineInteraction.drag_track = "1"
        TimelineInteraction.drag_clip = "c200"
        TimelineInteraction.scroll_x = 0
        shown = clipElements(panel)
        compare(shown["c200"], kept)
        verify(shown["c0"] !== undefined && shown["c100"] === undefined)
    }

    // 300 clips of 40 frames every 200 frames on track "1": at the widest
    // zoom (0.05 px per frame) each is 2 px wide with 8 px between, too
    // narrow for an element of its own: the lane draws them together.
    // Clip cN spans x 10N to 10N + 2.
    function farProject() {
        const clips = []
        for (let i = 0; i < 300; ++i)
            clips.push(clip({id: "c" + i, start: 200 * i, duration: 40}))
        return project({tracks: [{id: "1", name: "Video 1", kind: 0, color: "#4A6FA5", enabled: true,
                                  clips: clips}]})
    }

    function sorted(ids) {
        return ids.slice().sort()
    }

    function makeFarPanel() {
        TestGlobals.set(EditorState, "project", farProject())
        TimelineState.zoom = 0.05
        const panel = makePanel()
        compare(Object.keys(clipElements(panel)).length, 0)
        return panel
    }

    // A click on a drawn clip selects it as a click on its element does
    // (shift adds one), and leaves no element and no gesture behind; a click
    // between clips is the lanes' and clears the selection.
    function test_at_the_widest_zoom_a_click_selects_the_clip_under_it() {
        const panel = makeFarPanel()
        const lanes = findChild(panel, "lanes_area")
        mouseClick(lanes, 101, 95)
        compare(TimelineState.selected_clip, "c10")
        compare(TimelineState.selected_clips, ["c10"])
        mouseClick(lanes, 111, 95, Qt.LeftButton, Qt.ShiftModifier)
        compare(sorted(TimelineState.selected_clips), ["c10", "c11"])
        compare(TimelineInteraction.drag_clip, "")
        compare(Object.keys(clipElements(panel)).length, 0)
        mouseClick(lanes, 105, 95)
        compare(TimelineState.selected_clips, [])
    }

    // A drag from a drawn clip moves it: 25 px at 0.05 px per frame is 500
    // frames, into the free space after c12.
    function test_at_the_widest_zoom_a_drag_moves_the_clip_under_it() {
        const panel = makeFarPanel()
        const lanes = findChild(panel, "lanes_area")
        mousePress(lanes, 101, 95)
        mouseMove(lanes, 113, 95)
        mouseMove(lanes, 126, 95)
        compare(TimelineInteraction.drag_clip, "c10")
        verify(clipElements(panel)["c10"] !== undefined)
        mouseRelease(lanes, 126, 95)
        tryCompare(TimelineInteraction, "drop_pending", false)
        compare(calls(editorSpy, "move_clip"), [["c10", "1", 2500, 0, false]])
    }

    // With snapping on, a drawn clip moved near another drawn clip snaps to
    // its edge: 24 px is 480 frames, start 2480, 40 frames past c12's end.
    function test_at_the_widest_zoom_a_moved_clip_snaps_to_its_neighbour() {
        const panel = makeFarPanel()
        TimelineState.snapping = true
        const lanes = findChild(panel, "lanes_area")
        mousePress(lanes, 101, 95)
        mouseMove(lanes, 113, 95)
        mouseMove(lanes, 125, 95)
        mouseRelease(lanes, 125, 95)
        tryCompare(TimelineInteraction, "drop_pending", false)
        compare(calls(editorSpy, "move_clip"), [["c10", "1", 2440, 0, false]])
    }

    // A marquee may start on the lane between two drawn clips.
    function test_at_the_widest_zoom_a_marquee_starts_between_clips() {
        const panel = makeFarPanel()
        const lanes = findChild(panel, "lanes_area")
        mousePress(lanes, 105, 95)
        mouseMove(lanes, 135, 100)
        verify(TimelineInteraction.marquee_active)
        compare(sorted(TimelineState.selected_clips), ["c11", "c12", "c13"])
        mouseRelease(lanes, 135, 100)
    }

    function test_wheel_data() {
        return [
            {tag: "plain wheel scrolls up to the top", modifiers: Qt.NoModifier, dx: 0, dy: 120,
             scroll_x: -100, scroll_y: 0},
            {tag: "shift scrolls sideways", modifiers: Qt.ShiftModifier, dx: 0, dy: -60,
             scroll_x: -160, scroll_y: -20},
            {tag: "a horizontal swipe scrolls sideways", modifiers: Qt.NoModifier, dx: 40, dy: 0,
             scroll_x: -60, scroll_y: -20},
            {tag: "the end of the content stops it", modifiers: Qt.ShiftModifier, dx: 0, dy: -9000,
             scroll_x: -1160, scroll_y: -20}
        ]
    }

    function test_wheel(data) {
        // Ten tracks and 4 px per frame make the content larger than the view.
        const tracks = []
        for (let i = 0; i < 10; ++i)
            tracks.push({id: String(i + 1), name: "T", kind: 0, clips: [clip({id: String(100 + i), start: 0,
                                                                       duration: 300})]})
        TestGlobals.set(EditorState, "project", project({tracks: tracks}))
        TimelineState.zoom = 4
        const panel = makePanel()
        compare(panel.min_scroll_y, 400 - 740)
        compare(panel.min_scroll_x, 640 - (300 + 150) * 4)
        TimelineInteraction.scroll_x = -100
        TimelineInteraction.scroll_y = -20
        const lanes = findChild(panel, "lanes_area")
        mouseWheel(lanes, 100, 100, data.dx, data.dy, Qt.NoButton, data.modifiers)
        compare(TimelineInteraction.scroll_x, data.scroll_x)
        compare(TimelineInteraction.scroll_y, data.scroll_y)
    }

    function test_wheel_zoom_keeps_the_frame_under_the_pointer() {
        TimelineState.zoom = 1
        const panel = makePanel()
        const lanes = findChild(panel, "lanes_area")
        mouseWheel(lanes, 150, 100, 0, 120, Qt.NoButton, Qt.ControlModifier)
        fuzzyCompare(TimelineState.zoom, 3.331, 0.001)
        // Frame 150 stays at x 150: content 150 × 3.331 − 150 to the left.
        fuzzyCompare(TimelineInteraction.scroll_x, 150 - 150 * TimelineState.zoom, 0.01)
        mouseWheel(lanes, 150, 100, 0, -100000, Qt.NoButton, Qt.ControlModifier)
        compare(TimelineState.zoom, TimelineGeometry.zoom_scale(TimelineGeometry.min_zoom_position))
        // Zoomed out the content fits: the re-clamp brings the view back to 0.
        compare(TimelineInteraction.scroll_x, 0)
    }

    // ----- the marquee -----

    function test_a_click_on_empty_lane_space_clears_the_selection() {
        const panel = makePanel()
        UiState.set_selection(UiRecords.make_selection({clip: "10", track: "1", clips: ["10", "20"]}))
        const count = AppState.interaction_count
        const lanes = findChild(panel, "lanes_area")
        mousePress(lanes, 500, 300)
        mouseMove(lanes, 503, 303)
        mouseRelease(lanes, 503, 303)
        compare(TimelineState.selected_clips, [])
        compare(TimelineState.selected_clip, "")
        compare(AppState.interaction_count, count + 1)
        verify(!TimelineInteraction.marquee_active)
    }

    function test_marquee_data() {
        return [
            // Lane 0 spans content y 68-128; frames 50-150 touch clip 10. The
            // press starts above the lane: a press on a clip takes the clip.
            {tag: "down and right", from: [50, 40], to: [150, 120], clips: ["10", "20"]},
            {tag: "up and left", from: [150, 120], to: [50, 80], clips: ["10", "20"]},
            // Touching only clip 10's last frame edge selects nothing.
            {tag: "starting at a clip's end", from: [100, 80], to: [150, 120], clips: []},
            {tag: "lanes 0 and 1 around frame 195-215", from: [195, 80], to: [215, 150],
             clips: ["11"]}
        ]
    }

    function test_marquee(data) {
        const panel = makePanel()
        const lanes = findChild(panel, "lanes_area")
        mousePress(lanes, data.from[0], data.from[1])
        mouseMove(lanes, data.to[0], data.to[1])
        verify(TimelineInteraction.marquee_active)
        compare(TimelineInteraction.marquee_start_x, data.from[0])
        compare(TimelineInteraction.marquee_end_y, data.to[1])
        compare(TimelineState.selected_clips.slice().sort(), data.clips)
        mouseRelease(lanes, data.to[0], data.to[1])
        verify(!TimelineInteraction.marquee_active)
        // A finished marquee keeps its selection.
        compare(TimelineState.selected_clips.slice().sort(), data.clips)
    }

    function test_marquee_starts_past_three_pixels() {
        const panel = makePanel()
        const lanes = findChild(panel, "lanes_area")
        mousePress(lanes, 400, 300)
        mouseMove(lanes, 403, 300)
        verify(!TimelineInteraction.marquee_active)
        mouseMove(lanes, 403.5, 300)
        verify(TimelineInteraction.marquee_active)
        mouseRelease(lanes, 403.5, 300)
    }

    // ----- commits -----

    function test_move_commit_data() {
        return [
            {tag: "later on its track", dx: 130, dy: 0,
             args: ["11", "1", 330, 0, false]},
            // A video track cannot stand below the audio track: the new one
            // takes the last row a video track can.
            {tag: "onto a new track below", dx: 0, dy: 300,
             args: ["11", "", 200, 2, false]},
            {tag: "released in place", dx: 0, dy: 0, args: null}
        ]
    }

    function test_move_commit(data) {
        makePanel()
        const view = TimelineInteraction
        view.drag_track = "1"
        view.drag_clip = "11"
        view.drag_row = 0
        view.drag_dx = data.dx
        view.drag_dy = data.dy
        view.drop_pending = true
        tryCompare(view, "drop_pending", false)
        const moves = calls(editorSpy, "move_clip")
        if (data.args === null)
            compare(moves.length, 0)
        else
            compare(moves, [data.args])
        compare(view.drag_clip, "")
        compare(view.drag_track, "")
        compare(view.drag_dx, 0)
        compare(view.drag_dy, 0)
    }

    function test_a_group_move_commits_the_whole_selection() {
        makePanel()
        UiState.set_selection(UiRecords.make_selection({clip: "10", track: "1", clips: ["10", "20"]}))
        const view = TimelineInteraction
        view.drag_group = true
        view.drag_track = "1"
        view.drag_clip = "10"
        view.drag_dx = 10
        view.drop_pending = true
        tryCompare(view, "drop_pending", false)
        compare(calls(editorSpy, "move_clip").length, 0)
        const groups = calls(editorSpy, "move_clip_group")
        compare(groups.length, 1)
        const moves = groups[0][0]
        compare(moves.length, 2)
        compare([moves[0].clip_id, moves[0].start], ["10", 10])
        compare([moves[1].clip_id, moves[1].start], ["20", 50])
        verify(!view.drag_group)
    }

    function test_trim_commits_when_the_handle_is_released() {
        makePanel()
        const view = TimelineInteraction
        view.trim_track = "1"
        view.trim_clip = "11"
        view.trim_from_start = false
        view.trimming = true
        view.trim_delta = -20
        compare(calls(editorSpy, "trim_clip").length, 0)
        view.trimming = false
        tryCompare(view, "trim_clip", "")
        compare(calls(editorSpy, "trim_clip"), [["11", 200, 40, false]])
        compare(view.trim_delta, 0)
        compare(view.trim_track, "")
        // A trim with Alt held is sent as the clip's alone.
        view.trim_track = "1"
        view.trim_clip = "11"
        view.trim_alone = true
        view.trimming = true
        view.trim_delta = -20
        view.trimming = false
        tryCompare(view, "trim_clip", "")
        compare(calls(editorSpy, "trim_clip")[1], ["11", 200, 40, true])
        verify(!view.trim_alone)
    }

    function test_library_drop_data() {
        return [
            {tag: "media over the lanes", key: "", kind: 1, x: 20 + 160 + 300,
             y: 30 + 70 + 68 * 2 + 10, expect: ["drop_media", ["7", "2", 300, 1, false]]},
            // A video with sound over an audio lane lands there: its sound.
            {tag: "a video with sound over an audio lane", key: "", kind: 0, has_audio: true, x: 20 + 160 + 300,
             y: 30 + 70 + 68 * 2 + 10, expect: ["drop_media", ["7", "2", 300, 1, false]], box_lane: 1},
            // Above the first lane a text track is made at the top.
            {tag: "a generator over the lanes", key: "text", kind: 2, x: 20 + 160 + 120,
             y: 30 + 70 + 10, expect: ["drop_generated", ["text", "", 120, 0, 45]]},
            // A new audio track stands at the top of the audio rows.
            {tag: "released over the ruler", key: "", kind: 1, x: 20 + 160 + 50, y: 30 + 45,
             expect: ["drop_media", ["7", "", 50, 2, false]]},
            {tag: "released outside", key: "", kind: 1, x: 10, y: 10, expect: null}
        ]
    }

    function test_library_drop(data) {
        const panel = makePanel()
        AppState.drag_kind = data.kind
        AppState.drag_has_audio = data.has_audio === true
        AppState.drag_duration = 45
        AppState.drag_media_id = "7"
        AppState.drag_generator_key = data.key
        AppState.drag_x = data.x
        AppState.drag_y = data.y
        AppState.drag_active = true
        compare(AppState.drag_over_timeline, data.expect !== null)
        if (data.box_lane !== undefined) {
            // The box shows the drop on that lane before the release.
            const box = findChild(panel, "DropLandingBox")
            verify(box.active)
            compare(box.item.lane, data.box_lane)
            compare(panel.drop_target.track_id, data.expect[1][1])
        }
        AppState.drag_active = false
        AppState.drag_has_audio = false
        verify(!AppState.drag_over_timeline)
        const sent = calls(editorSpy, "drop_media").concat(calls(editorSpy, "drop_generated"))
        if (data.expect === null) {
            compare(sent.length, 0)
            return
        }
        compare(calls(editorSpy, data.expect[0]), [data.expect[1]])
    }

    // Music dropped over the ruler of ten video tracks makes an audio track
    // below them all, out of view: once the projection holds it, the lanes
    // scroll it into view, and sideways to the clip's start.
    function test_a_track_made_by_a_drop_is_scrolled_into_view() {
        const tracks = []
        for (let i = 0; i < 10; ++i)
            tracks.push({id: String(i + 1), name: "V", kind: 0, clips: []})
        TestGlobals.set(EditorState, "project", project({tracks: tracks}))
        TimelineState.zoom = 10
        const panel = makePanel()
        const view = TimelineInteraction
        view.scroll_x = -1000
        AppState.drag_kind = 1
        AppState.drag_duration = 45
        AppState.drag_media_id = "7"
        AppState.drag_x = 20 + 160 + 50
        AppState.drag_y = 30 + 45
        AppState.drag_active = true
        AppState.drag_active = false
        compare(calls(editorSpy, "drop_media"), [["7", "", 105, 10, false]])
        compare(view.scroll_y, 0)
        tracks.push({id: "11", name: "A", kind: 1, clips: [clip({id: "70", start: 105, duration: 45})]})
        TestGlobals.set(EditorState, "project", project({tracks: tracks}))
        TestGlobals.set(EditorState, "projection_revision", EditorState.projection_revision + 1)
        // Row 10's lane ends at 68 * 11 + 60 = 808, the content's end.
        tryCompare(view, "scroll_y", panel.viewport_height - 808)
        compare(view.scroll_x, -1000)
    }

    function test_library_drag_over_the_panels_edges() {
        const panel = makePanel()
        AppState.drag_active = true
        AppState.drag_x = 20
        AppState.drag_y = 30
        verify(panel.library_drop_hover)
        AppState.drag_x = 820
        verify(!panel.library_drop_hover)
        AppState.drag_x = 819
        AppState.drag_y = 500
        verify(!panel.library_drop_hover)
    }

    // ----- auto-scroll -----

    function test_auto_scroll_follows_the_pointer_near_an_edge() {
        TimelineState.zoom = 10
        const panel = makePanel()
        const view = TimelineInteraction
        view.scroll_x = -50
        view.drag_track = "1"
        view.drag_clip = "11"
        view.pointer_x = 20 + 160 - 10
        view.pointer_y = 30 + 70 + 100
        compare(panel.auto_scroll_speed_x, 16)
        verify(panel.auto_scroll_active)
        panel.auto_scroll_tick()
        compare(view.scroll_x, -34)
        compare(view.drag_dx, -16)
        panel.auto_scroll_tick()
        panel.auto_scroll_tick()
        panel.auto_scroll_tick()
        // At scroll 0 the step becomes 0 and the travel stops changing.
        compare(view.scroll_x, 0)
        compare(view.drag_dx, -50)
        // The timer runs by itself while the pointer stays in the zone.
        view.scroll_x = -50
        tryCompare(view, "scroll_x", 0)
        view.drag_clip = ""
        verify(!panel.auto_scroll_active)
    }

    // A late tick moves by the intervals that passed since the one before
    // (at most four), so the scroll keeps its speed when ticks come late.
    function test_a_late_tick_makes_up_for_the_time_that_passed() {
        TimelineState.zoom = 10
        const panel = makePanel()
        const view = TimelineInteraction
        view.scroll_x = -200
        view.drag_track = "1"
        view.drag_clip = "11"
        view.pointer_x = 20 + 160 - 10
        view.pointer_y = 30 + 70 + 100
        compare(panel.auto_scroll_speed_x, 16)
        panel.auto_scroll_last = 1000
        compare(panel.auto_scroll_ticks(1016), 1)
        compare(panel.auto_scroll_ticks(1056), 2.5)
        compare(panel.auto_scroll_ticks(1056 + 500), 4)
        compare(panel.auto_scroll_ticks(1000), 0)
        panel.auto_scroll_tick(2.5)
        compare(view.scroll_x, -160)
        compare(view.drag_dx, -40)
        panel.auto_scroll_tick(4)
        panel.auto_scroll_tick(4)
        panel.auto_scroll_tick(4)
        compare(view.scroll_x, 0)
        compare(view.drag_dx, -200)
        view.drag_clip = ""
    }

    function test_a_trim_scrolls_only_sideways() {
        TimelineState.zoom = 10
        const tracks = []
        for (let i = 0; i < 10; ++i)
            tracks.push({id: String(i + 1), name: "T", kind: 0, clips: []})
        TestGlobals.set(EditorState, "project", project({tracks: tracks}))
        const panel = makePanel()
        const view = TimelineInteraction
        view.trim_track = "1"
        view.trim_clip = "11"
        view.pointer_x = 20 + 160 + 300
        view.pointer_y = 30 + 70 + 2
        compare(panel.auto_scroll_speed_y, 0)
        verify(!panel.auto_scroll_active)
        view.trim_clip = ""
        view.pointer_y = 30 + 70 + 100
        view.drag_track = "1"
        view.drag_clip = "11"
        view.pointer_y = 30 + 70 + 2
        compare(panel.auto_scroll_speed_y, 15)
        view.drag_clip = ""
    }

    // A drag that begins inside a vertical edge zone (a clip pressed in the
    // lowest row in view, a library item brought in over the ruler) scrolls
    // only once the pointer has been out of the zones and moved into one.
    function test_a_drag_begun_in_a_vertical_zone_scrolls_once_the_pointer_moves_into_one() {
        TimelineState.zoom = 10
        const tracks = []
        for (let i = 0; i < 10; ++i)
            tracks.push({id: String(i + 1), name: "T", kind: 0, clips: []})
        TestGlobals.set(EditorState, "project", project({tracks: tracks}))
        const panel = makePanel()
        const view = TimelineInteraction
        const bottom = 30 + 70 + panel.viewport_height - 2
        view.pointer_x = 20 + 160 + 300
        view.pointer_y = bottom
        view.drag_track = "1"
        view.drag_clip = "11"
        compare(panel.auto_scroll_speed_y, 0)
        view.pointer_y = bottom - 1
        compare(panel.auto_scroll_speed_y, 0)
        view.pointer_y = 30 + 70 + 100
        view.pointer_y = bottom
        compare(panel.auto_scroll_speed_y, -15)
        view.drag_clip = ""
        compare(panel.auto_scroll_speed_y, 0)
        // The next drag begins in the zone again: it waits as well.
        view.drag_clip = "11"
        compare(panel.auto_scroll_speed_y, 0)
        view.drag_clip = ""
        // A library item comes in over the ruler, in the upper zone.
        view.scroll_y = -200
        AppState.drag_x = 20 + 300
        AppState.drag_y = 30 + 50
        AppState.drag_active = true
        verify(panel.library_drop_hover)
        compare(panel.auto_scroll_speed_y, 0)
        AppState.drag_y = 30 + 70 + 100
        AppState.drag_y = 30 + 50
        compare(panel.auto_scroll_speed_y, 16)
        AppState.drag_active = false
    }

    // ----- layers -----

    function layerShown(panel, name) {
        return findChild(panel, name).active
    }

    function test_layers_follow_the_gesture() {
        const panel = makePanel()
        const all = ["MoveLandingBox", "NewTrackLine", "NewTrackGhost", "MoveInsertBar", "PairSoundGhosts",
                     "DropInsertBar", "DropLandingBox", "DropSnapLine", "MoveSnapLine",
                     "GroupLandingBoxes", "GroupSnapLine", "GroupMoveGhosts", "GroupMoveTimeChip",
                     "TrimExtentBox", "TrimTimeChip", "TrimLinkedBoxes", "TrimSnapLine", "MoveGhost",
                     "MoveTimeChip", "DropTimeChip", "MarqueeRect"]
        const shown = () => all.filter(n => layerShown(panel, n))
        compare(shown(), [])
        const view = TimelineInteraction
        view.drag_track = "1"
        view.drag_clip = "11"
        compare(shown(), ["MoveLandingBox", "MoveGhost", "MoveTimeChip"])
        view.drag_dy = 300
        compare(shown(), ["NewTrackLine", "NewTrackGhost", "MoveGhost", "MoveTimeChip"])
        view.drag_clip = ""
        view.trim_track = "1"
        view.trim_clip = "11"
        compare(shown(), ["TrimExtentBox", "TrimTimeChip", "TrimLinkedBoxes"])
        view.trim_clip = ""
        view.marquee_active = true
        compare(shown(), ["MarqueeRect"])
        view.marquee_active = false
        AppState.drag_x = 400
        AppState.drag_y = 300
        AppState.drag_active = true
        compare(shown(), ["DropLandingBox", "DropTimeChip"])
        AppState.drag_active = false
        compare(shown(), [])
    }
}
