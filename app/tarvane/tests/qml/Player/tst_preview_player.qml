import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "PreviewPlayer"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    // A 980 × 654 player has a 960 × 540 viewport: a 1920 × 1080 canvas fits
    // it at half size, so view pixels are canvas pixels / 2.
    Component {
        id: playerComponent

        PreviewPlayer {
            width: 980
            height: 654
        }
    }

    SignalSpy {
        id: editorCalls

        target: EditorState
        signalName: "invoked"
    }

    // Canvas 1920 × 1080 at 25 fps; "rect" (480 × 270 canvas px, centred) on
    // the top track over "solid" (the whole canvas), both frames 0–99.
    function make_project(fields) {
        const clip = Object.assign({ id: "rect", kind: "rect", start: 0, duration: 100,
                                     content_width: 480, content_height: 270, scale: 1,
                                     opacity: 1, anchor_x: 0.5, anchor_y: 0.5 }, fields.rect || {})
        const tracks = [
            Object.assign({ id: "t1", kind: 3, enabled: true, clips: [clip] }, fields.track || {}),
            { id: "t0", kind: 0, enabled: true, clips: [{ id: "solid", kind: "solid", start: 0,
              duration: 100, scale: 1, opacity: 1, anchor_x: 0.5, anchor_y: 0.5 }] },
        ]
        return UiRecords.make_projection({ timeline: Object.assign({
            canvas_width: 1920, canvas_height: 1080, fps_num: 25, fps_den: 1, tracks: tracks },
            fields.timeline || {}) })
    }

    function init() {
        TestGlobals.set(EditorState, "project", make_project({}))
        PreviewState.viewer_zoom = 1
        PreviewState.viewer_pan_x = 0
        PreviewState.viewer_pan_y = 0
        PreviewState.override_active = false
        PreviewState.override_commit_pending = false
        PreviewState.override_clip = ""
        PreviewState.source_shown = false
        PreviewState.source_name = ""
        PreviewState.source_tick = 0
        TimelineState.playhead = 0
        TimelineState.playing = false
        TimelineState.selected_clips = []
        TimelineState.selected_track = ""
        TimelineState.selected_clip = ""
        AppState.full_screen = false
        AppState.interaction_count = 0
        editorCalls.clear()
    }

    function open_player() {
        const player = createTemporaryObject(playerComponent, testCase)
        verify(player !== null)
        return player
    }

    function part(player, name) {
        const item = findChild(player, name)
        verify(item !== null, name)
        return item
    }

    function calls(name) {
        const found = []
        for (let i = 0; i < editorCalls.count; ++i) {
            if (editorCalls.signalArguments[i][0] === name)
                found.push(editorCalls.signalArguments[i][1])
        }
        return found
    }

    function select(id) {
        TimelineState.selected_clips = id === "" ? [] : [id]
        TimelineState.selected_clip = id
    }

    // ----- frame view -----

    function test_layout_data() {
        return [
            { tag: "16:9 in a wide stage", w: 920, h: 514, canvas: [1920, 1080],
              viewport: [900, 400], fit: [711.1111, 400], frame: [94.4444, 0] },
            { tag: "16:9 at 640 wide", w: 660, h: 514, canvas: [1920, 1080],
              viewport: [640, 400], fit: [640, 360], frame: [0, 20] },
            { tag: "9:16 at 640 wide", w: 660, h: 1314, canvas: [1080, 1920],
              viewport: [640, 1200], fit: [640, 1137.7778], frame: [0, 31.1111] },
            { tag: "portrait canvas", w: 660, h: 450, canvas: [1080, 1920],
              viewport: [640, 336], fit: [189, 336], frame: [225.5, 0] },
            { tag: "0 × 0 canvas takes the stage width", w: 920, h: 514, canvas: [0, 0],
              viewport: [900, 400], fit: [900, 0], frame: [0, 200] },
            { tag: "zero canvas height takes the stage width", w: 920, h: 514, canvas: [1920, 0],
              viewport: [900, 400], fit: [900, 0], frame: [0, 200] },
            { tag: "zero-height stage", w: 920, h: 114, canvas: [1920, 0],
              viewport: [900, 0], fit: [900, 0], frame: [0, 0] },
        ]
    }

    function test_layout(data) {
        TestGlobals.set(EditorState, "project", make_project({ timeline: { canvas_width: data.canvas[0],
                                                         canvas_height: data.canvas[1] } }))
        const player = open_player()
        player.width = data.w
        player.height = data.h
        const header = part(player, "preview_header")
        compare([header.x, header.y, header.width, header.height], [0, 0, data.w, 50])
        compare(part(header, "PanelHeaderTitle").item.text, "Preview")
        const viewport = part(player, "viewport")
        compare([viewport.x, viewport.y, viewport.width, viewport.height],
                [10, 50, data.viewport[0], data.viewport[1]])
        fuzzyCompare(player.fit_width, data.fit[0], 0.001)
        fuzzyCompare(player.fit_height, data.fit[1], 0.001)
        fuzzyCompare(player.frame_x, data.frame[0], 0.001)
        fuzzyCompare(player.frame_y, data.frame[1], 0.001)
        // The transport row keeps 30 px, 24 below the viewport and 10 above the bottom.
        const row = part(player, "transport_row")
        compare([row.x, row.y, row.width, row.height], [10, data.h - 40, data.w - 20, 30])
    }

    function test_zoom_and_pan_place_the_frame() {
        const player = open_player()
        PreviewState.viewer_zoom = 2
        PreviewState.viewer_pan_x = -100
        PreviewState.viewer_pan_y = 40
        const frame = part(player, "frame_image")
        compare([frame.x, frame.y, frame.width, frame.height], [-580, -230, 1920, 1080])
    }

    function test_transport_cells() {
        const player = open_player()
        player.width = 660
        const cells = ["time_group", "play_group", "view_group"].map(n => part(player, n))
        for (let i = 0; i < 3; ++i) {
            fuzzyCompare(cells[i].width, 211.2, 0.0001)
            fuzzyCompare(cells[i].x, i * (211.2 + 8), 0.0001)
        }
    }

    function test_wheel_data() {
        // Deltas are angle deltas (120 per notch), read as pixels.
        return [
            { tag: "wheel pans within the limits", zoom: 2, mods: Qt.NoModifier, at: [480, 270],
              delta: [-120, 600], expected: { zoom: 2, pan_x: -120, pan_y: 270 } },
            { tag: "a frame smaller than the viewport stays centred", zoom: 1, mods: Qt.NoModifier,
              at: [480, 270], delta: [50, 50], expected: { zoom: 1, pan_x: 0, pan_y: 0 } },
            { tag: "ctrl+wheel zooms about the centre", zoom: 1, mods: Qt.ControlModifier, at: [480, 270],
              delta: [0, 120], expected: { zoom: Math.pow(1.0015, 120), pan_x: 0, pan_y: 0 } },
            { tag: "meta+wheel zooms too", zoom: 1, mods: Qt.MetaModifier, at: [480, 270],
              delta: [0, -120], expected: { zoom: Math.pow(1.0015, -120), pan_x: 0, pan_y: 0 } },
            { tag: "zoom keeps the point under the pointer", zoom: 2, mods: Qt.ControlModifier,
              at: [780, 370], delta: [0, 120],
              expected: { zoom: 2 * Math.pow(1.0015, 120), pan_x: -300 * (Math.pow(1.0015, 120) - 1),
                          pan_y: -100 * (Math.pow(1.0015, 120) - 1) } },
            { tag: "no zoom past 8", zoom: 8, mods: Qt.ControlModifier, at: [100, 100],
              delta: [0, 120], expected: { zoom: 8, pan_x: 0, pan_y: 0 } },
            { tag: "no zoom below 0.1", zoom: 0.1, mods: Qt.ControlModifier, at: [100, 100],
              delta: [0, -1200], expected: { zoom: 0.1, pan_x: 0, pan_y: 0 } },
        ]
    }

    function test_wheel(data) {
        const player = open_player()
        PreviewState.viewer_zoom = data.zoom
        const area = part(player, "canvas_area")
        mouseWheel(area, data.at[0], data.at[1], data.delta[0], data.delta[1], Qt.NoButton, data.mods)
        fuzzyCompare(PreviewState.viewer_zoom, data.expected.zoom, 0.0001)
        fuzzyCompare(PreviewState.viewer_pan_x, data.expected.pan_x, 0.01)
        fuzzyCompare(PreviewState.viewer_pan_y, data.expected.pan_y, 0.01)
        compare(AppState.interaction_count, 1)
    }

    function test_pan_drag_data() {
        return [
            { tag: "right button", button: Qt.RightButton, mods: Qt.NoModifier },
            { tag: "alt+left, even on the selected element", button: Qt.LeftButton,
              mods: Qt.AltModifier, selected: "rect" },
        ]
    }

    function test_pan_drag(data) {
        select(data.selected || "")
        const player = open_player()
        PreviewState.viewer_zoom = 2
        const area = part(player, "canvas_area")
        mousePress(area, 480, 270, data.button, data.mods)
        verify(player.panning)
        compare(area.cursorShape, Qt.ClosedHandCursor)
        mouseMove(area, 530, 250)
        compare([PreviewState.viewer_pan_x, PreviewState.viewer_pan_y], [50, -20])
        // The pan stops at the frame's edge: (1920 − 960) / 2 across.
        mouseMove(area, 0, 270)
        compare(PreviewState.viewer_pan_x, -480)
        mouseRelease(area, 0, 270, data.button, data.mods)
        verify(!player.panning)
        compare(AppState.interaction_count, 1)
        compare(TimelineState.selected_clip, data.selected || "")
        compare(calls("set_transform").length, 0)
    }

    function test_shrinking_reclamps_the_pan() {
        const player = open_player()
        PreviewState.viewer_zoom = 2
        PreviewState.viewer_pan_x = -480
        PreviewState.viewer_pan_y = 270
        player.width = 500
        // Now 480 wide: the fit halves (0.25), the 960 px frame may pan 240.
        compare(PreviewState.viewer_pan_x, -240)
        compare(PreviewState.viewer_pan_y, 0)
    }

    function test_pinch_zoom() {
        const player = open_player()
        PreviewState.viewer_zoom = 2
        player.pinch_start_zoom = PreviewState.viewer_zoom
        player.zoom_view_at(480, 270, player.pinch_start_zoom * 0.5)
        compare(PreviewState.viewer_zoom, 1)
        player.zoom_view_at(480, 270, player.pinch_start_zoom * 10)
        compare(PreviewState.viewer_zoom, 8)
    }

    // ----- transport -----

    function test_time_readouts_data() {
        return [
            { tag: "25 fps at frame 0", rate: [25, 1], drop: false, playhead: 0,
              current: "00:00:00:00", end: "00:00:04:00" },
            { tag: "29.97 drop frame", rate: [30000, 1001], drop: true, playhead: 1800,
              current: "00:01:00;02", end: "00:00:03;10" },
        ]
    }

    function test_time_readouts(data) {
        const rate = { start_num: data.rate[0], start_den: data.rate[1],
                       duration_num: data.rate[0], duration_den: data.rate[1] }
        TestGlobals.set(EditorState, "project", make_project({ rect: rate, timeline: { fps_num: data.rate[0],
                                                                     fps_den: data.rate[1],
                                                                     drop_frame: data.drop } }))
        TimelineState.playhead = data.playhead
        const player = open_player()
        compare(part(player, "current_time").text, data.current)
        compare(part(player, "time_separator").text, "/")
        compare(part(player, "end_time").text, data.end)
    }

    // A projection rewrites the clip rows in place and raises the revision.
    function test_end_read_out_follows_clips_edited_in_place() {
        const rate = { start_num: 25, start_den: 1, duration_num: 25, duration_den: 1 }
        TestGlobals.set(EditorState, "project", make_project({ rect: rate }))
        const player = open_player()
        compare(part(player, "end_time").text, "00:00:04:00")
        const clips = EditorState.project.timeline.tracks.get(0).clips // qmllint disable type
        TestModels.assign(clips, [UiRecords.make_clip(Object.assign({ id: "rect", kind: "rect", start: 0,
                                                                      duration: 150 }, rate))])
        TestGlobals.set(EditorState, "projection_revision", EditorState.projection_revision + 1)
        compare(part(player, "end_time").text, "00:00:06:00")
    }

    // The current time, the play button and the full-screen button stay
    // whole and apart at every width the editor gives the player, from the
    // least it allows to wide; the end time and the zoom badge come back
    // when there is room.
    function test_the_transport_row_stays_whole_data() {
        return [
            { tag: "least width", width: 0, end_time: false, badge: false },
            { tag: "opening window, assistant shown", width: -1, end_time: false, badge: true },
            { tag: "1600 wide window", width: 519, end_time: true, badge: true },
            { tag: "wide", width: 980, end_time: true, badge: true },
        ]
    }

    function test_the_transport_row_stays_whole(data) {
        TestGlobals.set(EditorState, "project", make_project({ rect: { start_num: 25, start_den: 1,
                                                     duration_num: 25, duration_den: 1 } }))
        const player = open_player()
        // 0: the least width the editor gives the player; -1: the width it
        // gives it at the opening size, its minimum.
        player.width = data.width > 0 ? data.width : data.width < 0 ? player.minimum_width : player.least_width
        const row = part(player, "transport_row")
        const span = name => {
            const item = part(player, name)
            const at = item.mapToItem(row, 0, 0).x
            return { left: at, right: at + item.width, shown: item.visible }
        }
        const group = span("time_group")
        const current = span("current_time")
        const end = span("end_time")
        const play = span("play_pause")
        const badge = span("zoom_badge")
        const full = span("full_screen_button")
        compare(end.shown, data.end_time)
        compare(badge.shown, data.badge)
        const time_right = end.shown ? end.right : current.right
        verify(current.left >= 0)
        verify(time_right <= group.right, "the time group cuts its text")
        verify(time_right + 8 <= play.left, "the time runs into the play button")
        verify(play.right + 8 <= (badge.shown ? badge.left : full.left) + 1e-9,
               `the play button (${play.left}–${play.right}) runs into the right group (${badge.left}, ${full.left})`)
        if (badge.shown)
            verify(badge.right + 8 <= full.left)
        verify(full.right - full.left >= 24, "the full-screen button is cut")
        verify(full.left + 24 <= row.width)
        Screenshots.save(player, "Player/transport_" + data.tag.replace(/[ ,]+/g, "_"))
        // The buttons answer where they are drawn.
        mouseClick(part(player, "full_screen_area"), 12, 15)
        verify(AppState.full_screen)
        AppState.full_screen = false
        mouseClick(part(player, "play_pause_area"))
        verify(TimelineState.playing)
    }

    // The bar over the transport row while a library item is shown as a
    // source: its time is read whole at every width the editor gives the
    // player, and the strip and the way back lie apart after it; the name
    // gives way first.
    function test_the_source_bar_keeps_its_time_whole_data() {
        return [
            { tag: "least width", width: 0, name: false, back: "Q" },
            { tag: "opening window, assistant shown", width: -1, name: false, back: "Q" },
            { tag: "1600 wide window", width: 519, name: true, back: "Timeline (Q)" },
            { tag: "wide", width: 980, name: true, back: "Timeline (Q)" },
        ]
    }

    function test_the_source_bar_keeps_its_time_whole(data) {
        PreviewState.source_name = "interview camera A"
        PreviewState.source_duration = 207
        PreviewState.source_tick = 7
        PreviewState.source_shown = true
        const player = open_player()
        player.width = data.width > 0 ? data.width : data.width < 0 ? player.minimum_width : player.least_width
        const bar = part(player, "source_bar")
        const span = name => {
            const item = part(player, name)
            const at = item.mapToItem(bar, 0, 0).x
            return { left: at, right: at + item.width, shown: item.visible }
        }
        const time = part(player, "source_time")
        compare(time.text, "00:00:00:07")
        verify(time.width >= time.implicitWidth, "the source's time is cut")
        const name = span("source_label")
        const clock = span("source_time")
        const strip = span("source_strip")
        const back = span("source_back_button")
        compare(name.shown, data.name)
        if (name.shown)
            verify(name.right + 8 <= clock.left + 1e-9)
        if (data.width > 500)
            compare(part(player, "source_label").width, part(player, "source_label").implicitWidth)
        verify(clock.left >= 0)
        verify(clock.right + 8 <= strip.left + 1e-9, "the time runs into the strip")
        verify(strip.right + 8 <= back.left + 1e-9, "the strip runs into the way back")
        verify(back.right <= bar.width + 1e-9, "the way back is cut")
        compare(part(player, "source_back_button").Accessible.name, "Back to the timeline (Q)")
        compare(findChild(part(player, "source_back_button"), "source_back_label").text, data.back)
        Screenshots.save(player, "Player/source_bar_" + data.tag.replace(/[ ,]+/g, "_"))
    }

    // While the view is zoomed the badge is the only sign of it: at any width
    // it stays whole beside the play and full-screen buttons, and the time
    // gives up what the row lacks.
    function test_a_zoomed_view_keeps_its_badge_data() {
        return [
            { tag: "least width", width: 0 },
            { tag: "narrower still", width: 150 },
            { tag: "opening window", width: -1 },
        ]
    }

    function test_a_zoomed_view_keeps_its_badge(data) {
        const player = open_player()
        player.width = data.width > 0 ? data.width : data.width < 0 ? player.minimum_width : player.least_width
        PreviewState.viewer_zoom = 2
        const row = part(player, "transport_row")
        const span = name => {
            const item = part(player, name)
            const at = item.mapToItem(row, 0, 0).x
            return { left: at, right: at + item.width, shown: item.visible }
        }
        const time = span("time_group")
        const play = span("play_pause")
        const badge = span("zoom_badge")
        const full = span("full_screen_button")
        verify(badge.shown)
        verify(time.right + 8 <= play.left + 1e-9, `the time (to ${time.right}) runs into the play button`)
        verify(play.right + 8 <= badge.left + 1e-9, `the play button runs into the badge at ${badge.left}`)
        compare(badge.right - badge.left, 52)
        verify(badge.right + 8 <= full.left)
        verify(full.left + 24 <= row.width)
        mouseClick(part(player, "zoom_reset_area"))
        compare(PreviewState.viewer_zoom, 1)
    }

    function test_zoom_badge_data() {
        return [
            { tag: "fit", zoom: 1, text: "100%", highlighted: false },
            { tag: "within the tolerance", zoom: 1.0005, text: "100%", highlighted: false },
            { tag: "just past it", zoom: 1.002, text: "100%", highlighted: true },
            { tag: "zoomed in", zoom: 2.5, text: "250%", highlighted: true },
            { tag: "minimum", zoom: 0.1, text: "10%", highlighted: true },
            { tag: "maximum", zoom: 8, text: "800%", highlighted: true },
        ]
    }

    function test_zoom_badge(data) {
        const player = open_player()
        PreviewState.viewer_zoom = data.zoom
        PreviewState.viewer_pan_x = 30
        compare(part(player, "zoom_label").text, data.text)
        if (data.highlighted)
            Screenshots.save(player, "Player/zoom_" + data.text.replace("%", ""))
        compare(part(player, "zoom_badge").color, data.highlighted ? Qt.color("#2A2A2A") : Qt.color("transparent"))
        mouseClick(part(player, "zoom_reset_area"))
        compare([PreviewState.viewer_zoom, PreviewState.viewer_pan_x, PreviewState.viewer_pan_y], [1, 0, 0])
    }

    function test_play_button_toggles_playback() {
        // Playback needs a timeline that has an end.
        TestGlobals.set(EditorState, "project", make_project({ rect: { start_num: 25, start_den: 1, duration_num: 25,
                                                     duration_den: 1 } }))
        const player = open_player()
        const icon = part(player, "play_pause")
        verify(!icon.showing_pause)
        mouseClick(part(player, "play_pause_area"))
        verify(TimelineState.playing)
        verify(icon.showing_pause)
        mouseClick(part(player, "play_pause_area"))
        verify(!TimelineState.playing)
        // Only the playback state flips the icon, whoever changes it.
        TimelineState.playing = true
        verify(icon.showing_pause)
    }

    function test_full_screen_button() {
        const player = open_player()
        mouseClick(part(player, "full_screen_area"))
        verify(AppState.full_screen)
    }

    // ----- on-canvas editing -----

    // The overlays among `names` (by default all of them) that exist now.
    function overlays_shown(player, names = ["vertical_snap_guide", "horizontal_snap_guide", "selection_outline",
                       "corner_handle_0", "corner_handle_1", "corner_handle_2", "corner_handle_3",
                       "pivot_crosshair", "pivot_ring", "rotation_knob", "rotation_badge"]) {
        const shown = []
        for (const n of names) {
            if (part(player, n).active)
                shown.push(n)
        }
        return shown
    }

    function snap_guides(player) {
        return overlays_shown(player, ["vertical_snap_guide", "horizontal_snap_guide"])
    }

    function test_gizmo_follows_the_selection() {
        const player = open_player()
        compare(overlays_shown(player), [])
        select("rect")
        Screenshots.save(player, "Player/selected_element")
        compare(overlays_shown(player), ["selection_outline", "corner_handle_0", "corner_handle_1",
                                         "corner_handle_2", "corner_handle_3", "pivot_crosshair",
                                         "pivot_ring", "rotation_knob"])
        const handle = part(player, "corner_handle_2").item
        compare([handle.x, handle.y, handle.width, handle.radius], [595, 332.5, 10, 5])
        const ring = part(player, "pivot_ring").item
        compare([ring.x, ring.y, ring.width], [476, 266, 8])
        const knob = part(player, "rotation_knob").item
        compare([knob.x, knob.y, knob.width], [474, 357.5, 12])
        // Off the playhead the element is not on screen.
        TimelineState.playhead = 100
        compare(overlays_shown(player), [])
    }

    // Undo, a nudge or an inspector entry rewrite the clip rows in place.
    function test_selection_box_follows_a_transform_edited_in_place() {
        const player = open_player()
        select("rect")
        const before = player.selection_box.x0
        const clips = EditorState.project.timeline.tracks.get(0).clips // qmllint disable type
        TestModels.assign(clips, [UiRecords.make_clip({ id: "rect", kind: "rect", start: 0, duration: 100,
                                                        content_width: 480, content_height: 270, scale: 1,
                                                        opacity: 1, anchor_x: 0.5, anchor_y: 0.5,
                                                        position_x: 200 })])
        TestGlobals.set(EditorState, "projection_revision", EditorState.projection_revision + 1)
        verify(player.selection_box.x0 !== before, "the box stayed at " + before)
    }

    function test_handle_at_data() {
        return [
            { tag: "corner 0", at: [362, 204], handle: 1 },
            { tag: "corner 1", at: [600, 210], handle: 2 },
            { tag: "corner 2", at: [595, 335], handle: 3 },
            { tag: "corner 3", at: [360, 337.5], handle: 4 },
            { tag: "rotation knob", at: [480, 360], handle: 5 },
            { tag: "pivot", at: [488, 270], handle: 6 },
            { tag: "body", at: [420, 270], handle: 0 },
            { tag: "just outside 10 px", at: [480, 280.1], handle: 0 },
        ]
    }

    function test_handle_at(data) {
        select("rect")
        const player = open_player()
        compare(player.handle_at(data.at[0], data.at[1]), data.handle)
    }

    function test_knob_wins_over_pivot_and_pivot_over_corners() {
        // A small element puts every handle within 10 px of its pivot.
        TestGlobals.set(EditorState, "project", make_project({ rect: { content_width: 8, content_height: 8 } }))
        select("rect")
        const player = open_player()
        compare(player.handle_at(480, 270), 6)
        compare(player.handle_at(480, 290), 5)
    }

    function test_hover_cursor_data() {
        return [
            { tag: "corner 0", at: [360, 202.5], cursor: Qt.SizeFDiagCursor },
            { tag: "corner 1", at: [600, 202.5], cursor: Qt.SizeBDiagCursor },
            { tag: "knob", at: [480, 363.5], cursor: Qt.OpenHandCursor },
            { tag: "pivot", at: [480, 270], cursor: Qt.CrossCursor },
            { tag: "elsewhere", at: [100, 100], cursor: Qt.ArrowCursor },
        ]
    }

    function test_hover_cursor(data) {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mouseMove(area, data.at[0], data.at[1])
        compare(area.cursorShape, data.cursor)
    }

    function test_press_picks_data() {
        return [
            { tag: "the top element", selected: "", at: [420, 250], picked: "rect", mode: 1 },
            { tag: "the one below elsewhere", selected: "rect", at: [100, 100], picked: "solid", mode: 1 },
            { tag: "the upper element before the selected one", selected: "solid", at: [420, 250],
              picked: "rect", mode: 1 },
            { tag: "nothing off the canvas", selected: "rect", at: [480, 270], zoom: 0.5,
              press_at: [100, 100], picked: "", mode: 0 },
            { tag: "a locked track is skipped", locked: true, selected: "", at: [420, 250],
              picked: "solid", mode: 1 },
        ]
    }

    function test_press_picks(data) {
        TestGlobals.set(EditorState, "project", make_project({ track: { locked: !!data.locked } }))
        select(data.selected)
        const player = open_player()
        if (data.zoom)
            PreviewState.viewer_zoom = data.zoom
        const at = data.press_at || data.at
        const area = part(player, "canvas_area")
        mousePress(area, at[0], at[1])
        compare(TimelineState.selected_clip, data.picked)
        compare(TimelineState.selected_clips, data.picked === "" ? [] : [data.picked])
        compare(player.drag_mode, data.mode)
        verify(!player.drag_active)
        mouseRelease(area, at[0], at[1])
        compare(player.drag_mode, 0)
        // A click without a drag step commits and requests nothing.
        compare(calls("set_transform").length + calls("refresh_frame").length
                + calls("preview_override").length, 0)
    }

    function test_press_off_the_canvas_data() {
        // At zoom 0.5 the canvas spans x 240–720; "rect" centred on its right
        // edge hangs out to x 780, where picking (canvas only) finds nothing.
        return [
            { tag: "grabs the selected element", selected: "rect", expected: ["rect", 1] },
            { tag: "else deselects", selected: "", expected: ["", 0] },
        ]
    }

    function test_press_off_the_canvas(data) {
        TestGlobals.set(EditorState, "project", make_project({ rect: { position_x: 0.5 } }))
        select(data.selected)
        const player = open_player()
        PreviewState.viewer_zoom = 0.5
        const area = part(player, "canvas_area")
        mousePress(area, 750, 270)
        compare([TimelineState.selected_clip, player.drag_mode], data.expected)
        mouseRelease(area, 750, 270)
    }

    function test_handle_press_keeps_the_selection_data() {
        return [
            { tag: "corner scales", at: [600, 337.5], mode: 2, handle: 3, cursor: Qt.SizeFDiagCursor },
            { tag: "knob rotates", at: [480, 363.5], mode: 3, handle: 5, cursor: Qt.ClosedHandCursor },
            { tag: "pivot moves the anchor", at: [480, 270], mode: 4, handle: 6, cursor: Qt.ClosedHandCursor },
        ]
    }

    function test_handle_press_keeps_the_selection(data) {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, data.at[0], data.at[1])
        compare([player.drag_mode, player.pressed_handle, player.drag_clip_id], [data.mode, data.handle, "rect"])
        compare(area.cursorShape, data.cursor)
        compare(TimelineState.selected_clip, "rect")
        mouseRelease(area, data.at[0], data.at[1])
    }

    function test_move_snaps_to_the_centre_lines() {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, 420, 250)
        mouseMove(area, 424, 290)
        verify(player.drag_active)
        // x stayed within 6 px of the vertical centre line, y left the horizontal one.
        compare(snap_guides(player), ["vertical_snap_guide"])
        const guide = part(player, "vertical_snap_guide").item
        compare([guide.x, guide.y, guide.width, guide.height], [479.5, 0, 1, 540])
        compare(player.drag_result.position_x, 0)
        fuzzyCompare(player.drag_result.position_y, 80 / 1080, 1e-6)
        // Both lines while held on both.
        mouseMove(area, 423, 253)
        Screenshots.save(player, "Player/snapped_to_both_centre_lines")
        compare(snap_guides(player), ["vertical_snap_guide", "horizontal_snap_guide"])
        mouseRelease(area, 423, 253)
        compare(snap_guides(player), [])
    }

    function test_a_drag_is_previewed_live_and_committed_once() {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, 420, 250)
        for (const x of [440, 460, 500])
            mouseMove(area, x, 220)
        Screenshots.save(player, "Player/move_drag")
        compare(calls("preview_override").length, 3)
        verify(PreviewState.override_active)
        compare(PreviewState.override_clip, "rect")
        verify(!PreviewState.override_commit_pending)
        // The outline follows the live transform: moved 80 px right, 30 up.
        const outline = part(player, "selection_outline").item
        compare([outline.box.x0, outline.box.y0], [440, 172.5])
        mouseRelease(area, 500, 220)
        const commits = calls("set_transform")
        compare(commits.length, 1)
        const c = commits[0]
        compare(c[0], "rect")
        fuzzyCompare(c[1], 160 / 1920, 1e-6)
        fuzzyCompare(c[2], -60 / 1080, 1e-6)
        compare([c[3], c[4], c[5], c[6], c[7], c[8]], [0.5, 0.5, 1, 0, 1, 0])
        verify(PreviewState.override_commit_pending)
        verify(PreviewState.override_active)
        compare(calls("refresh_frame").length, 0)
        compare([player.drag_mode, player.pressed_handle, player.drag_active], [0, 0, false])
    }

    function test_a_drag_back_to_the_start_commits_nothing() {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, 420, 250)
        mouseMove(area, 460, 300)
        mouseMove(area, 420, 250)
        mouseRelease(area, 420, 250)
        compare(calls("set_transform").length, 0)
        compare(calls("refresh_frame"), [[0]])
        verify(!PreviewState.override_active)
    }

    // A click nudged by a pixel, as a hand does, on the element (placed 4
    // view pixels off the centre line, where a drag snaps it), on a corner,
    // on the knob or on the pivot, moves, scales and turns nothing.
    function test_a_click_on_the_element_or_a_handle_changes_nothing_data() {
        return [
            { tag: "element beside the centre line", at: [424, 250] },
            { tag: "corner", at: [604, 337.5] },
            { tag: "knob", at: [484, 363.5] },
            { tag: "pivot", at: [484, 270] },
        ]
    }

    function test_a_click_on_the_element_or_a_handle_changes_nothing(data) {
        TestGlobals.set(EditorState, "project", make_project({ rect: { position_x: 8 / 1920 } }))
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, data.at[0], data.at[1])
        verify(player.drag_mode !== 0)
        mouseMove(area, data.at[0] + 1, data.at[1] + 1)
        mouseRelease(area, data.at[0] + 1, data.at[1] + 1)
        compare(calls("set_transform"), [])
        compare(calls("preview_override"), [])
        verify(!PreviewState.override_active)
        compare(player.drag_mode, 0)
    }

    function test_rotate_shows_the_angle_badge_data() {
        // The press is on the knob, straight below the pivot (480, 270); the
        // pointer then turns r degrees about the pivot, 300 px out so that
        // whole-pixel positions keep the angle within 0.1°.
        const at = r => [Math.round(480 - 300 * Math.sin(r * Math.PI / 180)),
                         Math.round(270 + 300 * Math.cos(r * Math.PI / 180))]
        return [
            { tag: "44 degrees", to: at(44), text: "44°" },
            { tag: "88 snaps to 90", to: at(88), text: "90°" },
            { tag: "86.9 stays", to: at(86.9), text: "87°" },
            { tag: "200 wraps to -160", to: at(200), text: "-160°" },
            // 181 wraps to -179, which lies within 3° of 180.
            { tag: "181 snaps to 180", to: at(181), text: "180°" },
        ]
    }

    function test_rotate_shows_the_angle_badge(data) {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, 480, 364)
        verify(!part(player, "rotation_badge").active)
        mouseMove(area, data.to[0], data.to[1])
        const badge = part(player, "rotation_badge").item
        verify(badge !== null)
        Screenshots.save(player, "Player/rotate_" + data.text.replace("°", ""))
        compare(badge.text, data.text)
        const label = findChild(badge, "rotation_text")
        compare(badge.width, label.implicitWidth + 12)
        // Centred under the knob, which turned with the element.
        fuzzyCompare(badge.x + badge.width / 2, player.selection_box.handle_x, 0.001)
        fuzzyCompare(badge.y, player.selection_box.handle_y + 12, 0.001)
        mouseRelease(area, data.to[0], data.to[1])
        verify(!part(player, "rotation_badge").active)
        compare(calls("set_transform").length, 1)
    }

    function test_badge_text_data() {
        return [
            { tag: "half up", value: 44.5, text: "45°" },
            { tag: "half down", value: -44.5, text: "-45°" },
            { tag: "small", value: 0.4, text: "0°" },
            { tag: "small negative", value: -0.4, text: "0°" },
            { tag: "wide", value: -175, text: "-175°" },
        ]
    }

    function test_badge_text(data) {
        const badge = createTemporaryObject(badgeComponent, testCase, { rotation_degrees: data.value })
        compare(badge.text, data.text)
    }

    Component {
        id: badgeComponent

        RotationBadge {}
    }

    function test_scale_from_the_pivot_never_overrides() {
        // Every handle but the pivot is far away: a corner press exactly on
        // the pivot is impossible, so drive the scale mode directly.
        select("rect")
        const player = open_player()
        player.press_x = 480
        player.press_y = 270
        player.drag_mode = 2
        player.drag_clip_id = "rect"
        player.drag_canvas(600, 400)
        verify(!player.drag_result.valid)
        verify(!player.drag_active)
        player.finish_drag(true)
        compare(calls("preview_override").length + calls("set_transform").length
                + calls("refresh_frame").length, 0)
    }

    function test_scale_from_a_corner() {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        // Pointer events carry whole pixels: press near corner 2, 2× as far
        // from the pivot (480, 270) on release.
        mousePress(area, 600, 330)
        mouseMove(area, 720, 390)
        mouseRelease(area, 720, 390)
        const commits = calls("set_transform")
        compare(commits.length, 1)
        fuzzyCompare(commits[0][5], 2, 1e-5)
    }

    function test_pivot_drag_keeps_the_element_in_place() {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, 480, 270)
        mouseMove(area, 540, 300)
        mouseRelease(area, 540, 300)
        const c = calls("set_transform")[0]
        fuzzyCompare(c[3], 0.75, 1e-5)
        fuzzyCompare(c[4], 0.5 + 30 / 135, 1e-5)
        fuzzyCompare(c[1], 120 / 1920, 1e-5)
        fuzzyCompare(c[2], 60 / 1080, 1e-5)
    }

    function test_a_second_button_does_not_interrupt_a_drag_data() {
        return [
            { tag: "right press during a move", first: Qt.LeftButton, second: Qt.RightButton,
              panning: false, mode: 1, commits: 1 },
            { tag: "left press during a pan", first: Qt.RightButton, second: Qt.LeftButton,
              panning: true, mode: 0, commits: 0 },
        ]
    }

    function test_a_second_button_does_not_interrupt_a_drag(data) {
        select("rect")
        PreviewState.viewer_zoom = 2
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, 420, 250, data.first)
        mouseMove(area, 460, 250)
        mousePress(area, 460, 250, data.second)
        compare([player.panning, player.drag_mode], [data.panning, data.mode])
        compare(TimelineState.selected_clip, "rect")
        mouseRelease(area, 460, 250, data.first)
        compare(calls("set_transform").length, data.commits)
        verify(!player.panning)
    }

    function test_cancel_drops_the_live_state() {
        select("rect")
        const player = open_player()
        const area = part(player, "canvas_area")
        mousePress(area, 420, 250)
        mouseMove(area, 460, 250)
        verify(PreviewState.override_active)
        player.finish_drag(false)
        compare(calls("set_transform").length, 0)
        compare(calls("refresh_frame"), [[0]])
        verify(!PreviewState.override_active)
        verify(!PreviewState.override_commit_pending)
        mouseRelease(area, 460, 250)
    }

    // An element moved out past the viewport's edge: its outline and pivot
    // cross are cut at the viewport, wholly outside it or not, and draw
    // nothing beside it. The view is 960 × 540 px at (10, 50), the element
    // 240 × 135 px; a position of 1 moves it by the canvas, 960 or 540 px.
    function test_the_gizmo_stays_in_the_viewport_data() {
        return [
            { tag: "the pivot just past the right edge", position: { position_x: 485 / 960 }, pivot: [965, 270] },
            { tag: "the pivot past the right edge", position: { position_x: 500 / 960 }, pivot: [980, 270] },
            { tag: "the element wholly below", position: { position_y: 347.5 / 540 }, pivot: [480, 617.5] }
        ]
    }

    function test_the_gizmo_stays_in_the_viewport(data) {
        TestGlobals.set(EditorState, "project", make_project({ rect: data.position }))
        const player = open_player()
        const viewport = part(player, "viewport")
        const outside = (x, y) => x < viewport.x || x >= viewport.x + viewport.width
            || y < viewport.y || y >= viewport.y + viewport.height
        const before = grabImage(testCase)
        select("rect")
        compare([player.selection_box.anchor_x, player.selection_box.anchor_y], data.pivot)
        verify(part(player, "pivot_crosshair").active)
        const after = grabImage(testCase)
        const drawn = []
        for (let y = 0; y < testCase.height; ++y) {
            for (let x = 0; x < testCase.width; ++x) {
                if (outside(x, y) && !Qt.colorEqual(before.pixel(x, y), after.pixel(x, y)))
                    drawn.push([x, y])
            }
        }
        compare(drawn.slice(0, 4), [], "the gizmo is drawn outside the viewport")
    }
}
