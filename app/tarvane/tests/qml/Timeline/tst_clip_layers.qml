import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TimelineLayers"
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

    // Track "1" (video): clips 10 at 0-100 and 11 at 200-260. Track "2"
    // (audio): clip 20 at 40-90, linked to 10; both in link group "g".
    function clip(fields) {
        return Object.assign({start_num: 30, start_den: 1, duration_num: 30, duration_den: 1},
                             fields)
    }

    function init() {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1,
            tracks: [
                {id: "1", name: "Video 1", kind: 0, color: "#4A6FA5", enabled: true,
                 clips: [clip({id: "10", start: 0, duration: 100, link: "g"}),
                         clip({id: "11", start: 200, duration: 60, name: "surf"})]},
                {id: "2", name: "Audio 1", kind: 1, color: "#C99846", enabled: true,
                 clips: [clip({id: "20", start: 40, duration: 50, link: "g"})]}
            ]}}))
        TimelineState.zoom = 2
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
    }

    function makePanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel !== null)
        return panel
    }

    function layerItem(panel, name) {
        const loader = findChild(panel, name)
        return loader.active ? loader.item : null
    }

    function kids(item) {
        const found = []
        for (let i = 0; i < item.children.length; ++i)
            found.push(item.children[i])
        return found
    }

    function geometry(item) {
        return [item.x, item.y, item.width, item.height]
    }

    // Press clip 11 (track 1, 200-260) as the clip's own handler would.
    function pressClip11(group) {
        const view = TimelineInteraction
        view.drag_group = group
        view.drag_track = "1"
        view.drag_clip = "11"
        view.drag_row = 0
        view.drag_start = 200
        view.drag_duration = 60
        view.drag_color = "#4A6FA5"
        view.drag_label = "surf"
    }

    function test_a_single_clip_move() {
        const panel = makePanel()
        pressClip11(false)
        TimelineInteraction.drag_dx = 20
        TimelineInteraction.drag_dy = 6
        // Lands at 210 on lane 0: box, follower and label.
        const box = layerItem(panel, "MoveLandingBox")
        compare(geometry(box), [420, 68, 120, 55])
        compare(UiFormat.alpha_byte(box.color.a), 76)
        verify(Qt.colorEqual(box.border.color, "#FFFFFF"))
        const follower = layerItem(panel, "MoveGhost")
        compare(geometry(follower), [420, 74, 120, 55])
        compare(UiFormat.alpha_byte(follower.color.a), 217)
        const name = findChild(follower, "name")
        compare(name.text, "surf")
        compare(name.x, (120 - name.width) / 2)
        const label = layerItem(panel, "MoveTimeChip")
        compare(label.text, "00:00:07:00")
        compare(label.x, 420 + label.width / 2)
        compare(label.y, 74 - label.height - 4)
    }

    function test_a_move_onto_a_new_track() {
        const panel = makePanel()
        pressClip11(false)
        TimelineInteraction.drag_dy = 300
        const preview = panel.move_snap
        verify(preview.new_track)
        const lane = preview.track_index
        compare(geometry(layerItem(panel, "NewTrackLine")), [0, (lane + 1) * 68 - 5, panel.lanes_content_width, 2])
        const half = layerItem(panel, "NewTrackGhost")
        compare(geometry(half), [400, (lane + 1) * 68 - 17.75, 120, 27.5])
        verify(Qt.colorEqual(half.border.color, "#D4A017"))
        compare(layerItem(panel, "MoveLandingBox"), null)
    }

    function test_snap_lines_reach_the_bottom_of_the_lanes() {
        TimelineState.snapping = true
        TimelineState.playhead = 300
        const panel = makePanel()
        pressClip11(false)
        // 41 frames later its end is one frame past the playhead: it snaps
        // back so that it ends there.
        TimelineInteraction.drag_dx = 82
        const preview = panel.move_snap
        verify(preview.snapped)
        compare([preview.start, preview.snap_frame], [240, 300])
        const line = layerItem(panel, "MoveSnapLine")
        compare(geometry(line), [600, 0, 1, 400])
        compare(panel.lanes_content_height, 400)
    }

    function test_a_group_move() {
        const panel = makePanel()
        UiState.set_selection(UiRecords.make_selection({clip: "10", track: "1",
                                                        clips: ["10", "20"]}))
        const view = TimelineInteraction
        view.drag_group = true
        view.drag_track = "1"
        view.drag_clip = "10"
        view.drag_row = 0
        view.drag_start = 0
        view.drag_dx = 21
        view.drag_dy = 3
        verify(panel.group_move_plan.valid)
        const landing = layerItem(panel, "GroupLandingBoxes")
        compare([landing.width, landing.height], [panel.lanes_content_width,
                                                  panel.lanes_content_height])
        const landed = kids(landing).filter(c => c.duration !== undefined)
        compare(landed.length, 2)
        const following = kids(layerItem(panel, "GroupMoveGhosts")).filter(c => c.duration !== undefined)
        compare(following.length, 2)
        const first = following.find(c => c.start === 0)
        compare(geometry(first), [21, 71, 200, 55])
        compare(UiFormat.alpha_byte(first.color.a), 217)
        verify(Qt.colorEqual(first.border.color, "#FFFFFF"))
        const label = layerItem(panel, "GroupMoveTimeChip")
        compare(label.text, TimeFormat.format_timecode(panel.group_move_plan.delta, 30, 1, false))
        compare(label.x, 21 + label.width / 2)
        compare(layerItem(panel, "MoveLandingBox"), null)
        compare(layerItem(panel, "MoveGhost"), null)
    }

    function test_trim_layers_data() {
        return [
            // Clip 11 (200-260) shortened by 3 frames at its end.
            {tag: "end edge shorter", from_start: false, delta: -6, start: 200, duration: 57,
             text: "00:00:01:27  -3", edge_x: 400 + 114, marker_x: 112, border: "#FFFFFF"},
            {tag: "start edge unchanged", from_start: true, delta: 0, start: 200, duration: 60,
             text: "00:00:02:00  +0", edge_x: 400, marker_x: 0, border: "#00000000"}
        ]
    }

    function test_trim_layers(data) {
        const panel = makePanel()
        const view = TimelineInteraction
        view.trim_track = "1"
        view.trim_clip = "11"
        view.trim_from_start = data.from_start
        view.trim_row = 0
        view.trim_duration = 60
        view.trim_color = "#4A6FA5"
        view.trim_delta = data.delta
        view.trimming = true
        const extent = layerItem(panel, "TrimExtentBox")
        compare(geometry(extent), [data.start * 2, 68, data.duration * 2, 55])
        compare(UiFormat.alpha_byte(extent.color.a), 229)
        verify(Qt.colorEqual(extent.border.color, data.border))
        compare(findChild(extent, "edge_marker").x, data.marker_x)
        const label = layerItem(panel, "TrimTimeChip")
        compare(label.text, data.text)
        compare(label.x, data.edge_x - label.width / 2)
        compare(label.y, 68 - label.height - 4)
        view.trimming = false
    }

    // With linkage on, trimming clip 10 takes clip 20 along as a ghost.
    function test_a_linked_trim_shows_its_partner() {
        const panel = makePanel()
        const view = TimelineInteraction
        view.trim_track = "1"
        view.trim_clip = "10"
        view.trim_from_start = false
        view.trim_row = 0
        view.trim_duration = 100
        view.trim_delta = -20
        view.trimming = true
        const ghosts = kids(layerItem(panel, "TrimLinkedBoxes")).filter(c => c.duration !== undefined)
        compare(ghosts.length, 1)
        compare(geometry(ghosts[0]), [80, 136, 80, 55])
        compare(UiFormat.alpha_byte(ghosts[0].color.a), 229)
        view.trimming = false
    }

    function test_a_library_drop() {
        const panel = makePanel()
        AppState.drag_kind = 1
        AppState.drag_duration = 45
        AppState.drag_generator_key = ""
        AppState.drag_x = 20 + 160 + 600
        AppState.drag_y = 30 + 70 + 68 * 2 + 10
        AppState.drag_active = true
        const target = panel.drop_target
        const box = layerItem(panel, "DropLandingBox")
        compare(geometry(box), [target.start * 2, (target.track_index + 1) * 68, 90, 55])
        compare(UiFormat.alpha_byte(box.color.a), 76)
        const label = layerItem(panel, "DropTimeChip")
        compare(label.text, TimeFormat.format_timecode(target.start, 30, 1, false))
        compare(label.x, target.start * 2 - label.width / 2)
        compare(label.y, (target.track_index + 1) * 68 - label.height - 4)
        AppState.drag_active = false
    }

    // The lanes scrolled so that the dragged clip's row is the top visible
    // one: the time chip stays inside the visible lanes, below the ruler.
    function test_the_time_chips_stay_below_the_ruler_data() {
        return [
            {tag: "trim", chip: "TrimTimeChip"},
            {tag: "move", chip: "MoveTimeChip"}
        ]
    }

    function test_the_time_chips_stay_below_the_ruler(data) {
        const panel = makePanel()
        // Short enough that the lanes scroll.
        panel.height = 150
        const view = TimelineInteraction
        view.scroll_y = -68
        compare(view.scroll_y, -68)
        if (data.chip === "TrimTimeChip") {
            view.trim_track = "1"
            view.trim_clip = "11"
            view.trim_row = 0
            view.trim_duration = 60
            view.trim_delta = -6
            view.trimming = true
        } else {
            pressClip11(false)
            TimelineInteraction.drag_dx = 20
        }
        const chip = layerItem(panel, data.chip)
        verify(chip !== null)
        compare(chip.y, 68)
        view.trimming = false
        view.trim_clip = ""
    }

    // Released over the ruler, the still makes a new track at the top: the
    // box, the line and the chip show it there, inside the visible lanes.
    function test_a_drop_over_the_ruler_shows_where_it_lands() {
        const panel = makePanel()
        AppState.drag_kind = 0
        AppState.drag_duration = 45
        AppState.drag_generator_key = ""
        AppState.drag_x = 20 + 160 + 600
        AppState.drag_y = 30 + 40 + 15
        AppState.drag_active = true
        const target = panel.drop_target
        compare([target.track_id, target.track_index], ["", 0])
        const box = layerItem(panel, "DropLandingBox")
        compare(geometry(box), [target.start * 2, 68 - 4 - 13.75, 90, 27.5])
        compare(geometry(layerItem(panel, "DropNewTrackLine")), [0, 63, panel.lanes_content_width, 2])
        const label = layerItem(panel, "DropTimeChip")
        compare(label.text, TimeFormat.format_timecode(target.start, 30, 1, false))
        compare(label.y, 68 - label.height - 4 - 13.75)
        AppState.drag_active = false
    }

    function test_the_marquee_is_the_same_from_either_corner_data() {
        return [
            {tag: "anchor top left", from: [40, 150], to: [100, 200]},
            {tag: "anchor bottom right", from: [100, 200], to: [40, 150]}
        ]
    }

    function test_the_marquee_is_the_same_from_either_corner(data) {
        const panel = makePanel()
        const view = TimelineInteraction
        view.marquee_start_x = data.from[0]
        view.marquee_start_y = data.from[1]
        view.marquee_end_x = data.to[0]
        view.marquee_end_y = data.to[1]
        view.marquee_active = true
        const band = layerItem(panel, "MarqueeRect")
        compare(geometry(band), [40, 150, 60, 50])
        compare(UiFormat.alpha_byte(band.color.a), 25)
        verify(Qt.colorEqual(band.border.color, "#D4A017"))
        view.marquee_active = false
    }
}
