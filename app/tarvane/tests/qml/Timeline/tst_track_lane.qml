import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TrackLane"
    width: 600
    height: 100
    visible: true
    when: windowShown

    Component {
        id: laneComponent
        TrackLane {
            width: 500
        }
    }

    function init() {
        EditorCommands.clear_selection()
        const view = TimelineInteraction
        view.drag_group = false
        view.drag_track = ""
        view.drag_clip = ""
        view.scroll_x = 0
        view.viewport_width = 500
    }

    function makeLane(track) {
        const lane = createTemporaryObject(laneComponent, testCase,
                                           {track: UiRecords.make_track(track), row_index: 2})
        verify(lane !== null)
        return lane
    }

    function clips(lane) {
        const found = []
        for (let i = 0; i < lane.children.length; ++i) {
            if (lane.children[i].track_id !== undefined)
                found.push(lane.children[i])
        }
        return found
    }

    // Two video clips of file 7; c1 follows c0, 200 px wide at zoom 2.
    function mediaClip(fields) {
        return UiRecords.make_clip(Object.assign({id: "c1", start: 110, duration: 100, media: "7",
                                                  source_in_s: 1, speed: 1, duration_num: 30,
                                                  duration_den: 1}, fields))
    }

    function tilesOf(element) {
        const loader = findChild(element, "ClipFilmstrip")
        verify(loader && loader.active)
        const found = []
        for (let i = 0; i < loader.item.children.length; ++i) {
            if (loader.item.children[i].fill_mode !== undefined)
                found.push(loader.item.children[i])
        }
        return found
    }

    // The filmstrip requests since the last call: their arguments.
    function filmstripRequests() {
        const found = []
        const all = TestGlobals.strip_requests()
        for (let i = 0; i < all.length; ++i) {
            if (all[i][0] === "request_filmstrip")
                found.push(all[i].slice(1))
        }
        return found
    }

    // Each new projection tells a rippled clip's element that all its fields
    // changed. A clip that only moved keeps its strip's tiles without asking
    // again; one whose tiles would differ asks again, with argument `at` of
    // the request now `value`. A tile delivered afterwards shows.
    function test_a_clip_that_only_moved_keeps_its_strip_tiles_data() {
        return [
            {tag: "moved", fields: {start: 120}},
            {tag: "another file", fields: {media: "8"}, at: 0, value: "8"},
            {tag: "another in point", fields: {source_in_s: 2}, at: 1, value: 2},
            {tag: "another length", fields: {duration: 60}, at: 2, value: 60},
            {tag: "another speed", fields: {speed: 2}, at: 5, value: 2},
            {tag: "reversed", fields: {reversed: true}, at: 9, value: true},
            {tag: "ramped", fields: {ramp_source_times: [0, 1, 50, 4]}, at: 10, value: [0, 1, 50, 4]},
            {tag: "zoomed", zoom: 3, at: 6, value: 3}
        ]
    }

    function test_a_clip_that_only_moved_keeps_its_strip_tiles(data) {
        TimelineState.zoom = 2
        TestGlobals.answer_strips(StripState, [{image: "", x: 0, width: 100}, {image: "", x: 100, width: 100}])
        const lane = makeLane({id: "1", kind: 0, color: "#4A6FA5",
                               clips: [mediaClip({id: "c0", start: 0, duration: 110}), mediaClip({})]})
        const element = clips(lane).find(c => c.clip_id === "c1")
        compare(tilesOf(element).length, 2)
        filmstripRequests()
        if (data.zoom)
            TimelineState.zoom = data.zoom
        else
            TestModels.assign(lane.track.clips, [mediaClip({id: "c0", start: 0, duration: 110}),
                                                 mediaClip(data.fields)])
        verify(clips(lane).find(c => c.clip_id === "c1") === element)
        compare(element.x, (data.fields && data.fields.start || 110) * TimelineState.zoom)
        const asked = filmstripRequests()
        if (data.at === undefined) {
            compare(asked.length, 0)
        } else {
            verify(asked.length > 0)
            compare(asked[asked.length - 1][data.at], data.value)
        }
        TestGlobals.answer_strips(StripState, [{image: "qrc:/tarvane/tarvane.png", x: 0, width: 100},
                                               {image: "", x: 100, width: 100}])
        TestGlobals.set(StripState, "strip_revision", StripState.strip_revision + 1)
        const picture = findChild(tilesOf(element)[0], "picture")
        compare(String(picture.source), "qrc:/tarvane/tarvane.png")
        tryCompare(picture, "status", Image.Ready)
    }

    function test_an_empty_track_is_a_bare_band() {
        const lane = makeLane({id: "1", kind: 0, locked: true, enabled: false})
        compare(lane.height, 60)
        compare(String(lane.color), "#161c28")
        compare(clips(lane).length, 0)
    }

    // Each clip stands at its start, as long as its duration at the zoom,
    // 55 high at 2.5 in the lane, and gets the lane's track and row.
    function test_one_clip_per_row_at_its_frames() {
        TimelineState.zoom = 2
        const lane = makeLane({id: "7", kind: 1, color: "#C99846", locked: true,
                               clips: [{id: "10", start: 5, duration: 20},
                                       {id: "11", start: 40, duration: 3}]})
        const placed = clips(lane)
        compare(placed.length, 2)
        compare([placed[0].x, placed[0].y, placed[0].width, placed[0].height], [10, 2.5, 40, 55])
        compare([placed[1].x, placed[1].width], [80, 6])
        compare([placed[1].track_id, placed[1].track_kind, placed[1].locked, placed[1].lane_index],
                ["7", 1, true, 2])
        TimelineState.zoom = 0.05
        fuzzyCompare(placed[0].width, 1, 1e-6)
    }

    // Clips of 10 frames every `pitch` frames, ids "c0", "c1", …
    function spacedClips(count, pitch) {
        const made = []
        for (let i = 0; i < count; ++i)
            made.push({id: "c" + i, start: pitch * i, duration: 10})
        return made
    }

    function laneBoxes(lane) {
        return findChild(lane, "LaneClipBoxes")
    }

    // Many clips too narrow to show their parts get no elements: the lane
    // draws them together, and each gets its element again from 12 px on. A
    // few narrow clips keep their elements.
    // The lane shows 500 px; its elements reach one width past either side.
    function test_narrow_clips_are_drawn_together_data() {
        return [
            {tag: "100 clips 5 px wide", count: 100, zoom: 0.5, elements: 0, drawn: 100},
            {tag: "100 clips 11.9 px wide", count: 100, zoom: 1.19, elements: 0, drawn: 43},
            {tag: "100 clips 12 px wide", count: 100, zoom: 1.2, elements: 84, drawn: 0},
            {tag: "60 clips 5 px wide", count: 60, zoom: 0.5, elements: 60, drawn: 0}
        ]
    }

    function test_narrow_clips_are_drawn_together(data) {
        TimelineState.zoom = data.zoom
        const lane = makeLane({id: "7", kind: 0, color: "#4A6FA5", clips: spacedClips(data.count, 10)})
        compare(clips(lane).length, data.elements)
        compare(laneBoxes(lane).count, data.drawn)
    }

    // A zoom in gives the clips grown wide enough their elements back, a
    // few at a time (the window draws between), while the lane draws those
    // still waiting, so none is missing from the view meanwhile; a zoom out
    // takes the elements away at once.
    function test_clips_get_their_elements_back_as_they_grow() {
        TimelineState.zoom = 0.5
        const lane = makeLane({id: "7", kind: 0, color: "#4A6FA5", clips: spacedClips(100, 10)})
        compare(clips(lane).length, 0)
        TimelineState.zoom = 1.2
        verify(clips(lane).length <= 8, `${clips(lane).length} elements at once`)
        // The view holds c0 to c41 (x 0 to 492): each is an element or drawn.
        compare(clips(lane).length + laneBoxes(lane).count, 42)
        tryCompare(laneBoxes(lane), "count", 0)
        tryVerify(() => clips(lane).length === 84)
        TimelineState.zoom = 0.5
        compare(clips(lane).length, 0)
        compare(laneBoxes(lane).count, 100)
    }

    // A scroll past the elements near the view makes the new ones at once,
    // bare, and gives them what they hold a few at a time over the next
    // turns (the window draws and takes input between); none stays bare.
    function test_a_scroll_jump_dresses_the_new_elements_over_turns() {
        TimelineState.zoom = 1
        const solids = []
        for (let i = 0; i < 300; ++i)
            solids.push({id: "c" + i, start: 30 * i, duration: 30, kind: "solid"})
        const lane = makeLane({id: "7", kind: 0, color: "#4A6FA5", clips: solids})
        const dressed = () => clips(lane).filter(c => findChild(c, "ClipSolidFill").active)
        // In view: frames 0 to 500, clips c0 to c16.
        compare(dressed().length, 17)
        TimelineInteraction.scroll_x = -6000
        // In view: frames 6,000 to 6,500, clips c199 (which ends there) to
        // c216; elements from c183 to c233.
        const ids = clips(lane).map(c => c.clip_id)
        verify(ids.includes("c183") && ids.includes("c233") && !ids.includes("c0"), ids.join(" "))
        compare(dressed().length, 0)
        tryVerify(() => dressed().length === 18, 5000, `${dressed().length} dressed`)
    }

    // A zoom keeps the parts the elements have and makes none in its own
    // turn: the clips in view that grow wide enough for a title strip get it,
    // and those that left the view lose their parts, a few at a time over
    // the next turns.
    function test_a_zoom_hands_out_the_parts_over_turns() {
        TimelineState.zoom = 1
        const solids = []
        for (let i = 0; i < 300; ++i)
            solids.push({id: "c" + i, start: 30 * i, duration: 30, kind: "solid"})
        const lane = makeLane({id: "7", kind: 0, color: "#4A6FA5", clips: solids})
        const having = part => clips(lane).filter(c => findChild(c, part).active).map(c => c.clip_id)
        // In view: frames 0 to 500, clips c0 to c16, each 30 px wide.
        compare(having("ClipSolidFill").length, 17)
        compare(having("ClipTitleStrip").length, 0)
        EditorCommands.zoom_anchor(2, 0)
        // In view: frames 0 to 250, clips c0 to c8 (which ends there), 60 px.
        compare(having("ClipSolidFill").length, 17)
        compare(having("ClipTitleStrip").length, 0)
        const inView = []
        for (let i = 0; i <= 8; ++i)
            inView.push("c" + i)
        tryVerify(() => having("ClipTitleStrip").length === 9, 5000, having("ClipTitleStrip").join(" "))
        tryVerify(() => having("ClipSolidFill").length === 9, 5000, having("ClipSolidFill").join(" "))
        compare(having("ClipSolidFill"), inView)
        compare(having("ClipTitleStrip"), inView)
    }

    // In the turn of a zoom the elements in view take the new scale; those
    // out of view keep the one they showed, hidden, until their turn or
    // until a scroll brings them into view. Every element shown stands at
    // its clip's frames at the zoom, then and once all is settled.
    function test_a_zoom_moves_the_elements_in_view_at_once_data() {
        return [
            // In view: frames 0 to 250, clips c0 to c8.
            {tag: "zoom in", scale: 2, scroll: null},
            // Then frames 300 to 550, clips c10 to c18, before their turn.
            {tag: "zoom in, then a scroll", scale: 2, scroll: -600},
            // Frames 0 to 1,000: clips c0 to c33, those past c16 new.
            {tag: "zoom out", scale: 0.5, scroll: null}
        ]
    }

    function test_a_zoom_moves_the_elements_in_view_at_once(data) {
        TimelineState.zoom = 1
        const solids = []
        for (let i = 0; i < 300; ++i)
            solids.push({id: "c" + i, start: 30 * i, duration: 30, kind: "solid"})
        const lane = makeLane({id: "7", kind: 0, color: "#4A6FA5", clips: solids})
        const misplaced = () => clips(lane).filter(c => c.visible).filter(
            c => c.x !== 30 * Number(c.clip_id.slice(1)) * TimelineState.zoom
                 || c.width !== 30 * TimelineState.zoom).map(c => c.clip_id)
        const inView = () => clips(lane).filter(
            c => c.visible && c.x + c.width >= -TimelineInteraction.scroll_x
                 && c.x <= 500 - TimelineInteraction.scroll_x)
        EditorCommands.zoom_anchor(data.scale, 0)
        if (data.scroll !== null)
            TimelineInteraction.scroll_x = data.scroll
        compare(misplaced(), [])
        verify(inView().length > 0)
        tryVerify(() => clips(lane).every(c => c.visible), 5000)
        compare(misplaced(), [])
        const first = Math.floor(-TimelineInteraction.scroll_x / TimelineState.zoom / 30)
        const ids = inView().map(c => c.clip_id)
        verify(ids.includes("c" + first) && ids.includes("c" + (first + 8)), ids.join(" "))
    }

    // The same clips drawn together and as elements look alike: body,
    // outline, grips, gaps and the dimmed look. One lane has three clips
    // (each an element), the other, 300 px to the right, a hundred (drawn
    // together); clip c2 spans x 20-25 in each.
    function test_drawn_clips_look_like_their_elements_data() {
        return [
            {tag: "plain", selected: [], enabled: true, group_move: false},
            {tag: "selected", selected: ["c2"], enabled: true, group_move: false},
            {tag: "disabled track", selected: ["c2"], enabled: false, group_move: false},
            {tag: "selected during a group move", selected: ["c2", "c5"], enabled: true,
             group_move: true}
        ]
    }

    function test_drawn_clips_look_like_their_elements(data) {
        TimelineState.zoom = 0.5
        UiState.set_selection(UiRecords.make_selection({clip: data.selected[0] || "",
                                                        track: "7", clips: data.selected}))
        TimelineInteraction.drag_group = data.group_move
        TimelineInteraction.drag_track = data.group_move ? "7" : ""
        TimelineInteraction.drag_clip = data.group_move ? "c5" : ""
        const track = {id: "7", kind: 0, color: "#4A6FA5", enabled: data.enabled}
        const near = makeLane(Object.assign({clips: spacedClips(3, 20)}, track))
        const far = makeLane(Object.assign({clips: spacedClips(100, 20)}, track))
        far.x = 300
        compare(clips(near).length, 3)
        verify(laneBoxes(far).count > 0)
        const shot = grabImage(testCase)
        // Columns: the left edge, the middle, the right edge, the gap after;
        // rows: above the grips, through them.
        for (const x of [20, 22, 24, 27]) {
            for (const y of [10, 30]) {
                const a = shot.pixel(x, y)
                const b = shot.pixel(x + far.x, y)
                const close = Math.abs(a.r - b.r) < 0.03 && Math.abs(a.g - b.g) < 0.03
                              && Math.abs(a.b - b.b) < 0.03
                if (!close)
                    console.log(`at ${x}, ${y}: ${a} as an element, ${b} drawn together`)
                verify(close)
            }
        }
    }
}
