import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "LibraryTile"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: tileComponent

        LibraryTile {
            x: 100
            y: 200
            width: 100
            height: 100
            kind: "text"
            label: "Default text"
            track_kind: 2
            duration_seconds: 3
            swatch: "#3A6FC8"
        }
    }

    function init() {
        AppState.drag_active = false
        AppState.drag_media_id = "7"
        TestGlobals.set(EditorState, "project", UiRecords.modified(EditorState.project, {
            timeline: UiRecords.modified(EditorState.project.timeline, { fps_num: 24, fps_den: 1 })
        }))
    }

    function set_rate(num, den) {
        TestGlobals.set(EditorState, "project", UiRecords.modified(EditorState.project, {
            timeline: UiRecords.modified(EditorState.project.timeline, { fps_num: num, fps_den: den })
        }))
    }

    function test_a_left_press_starts_a_drag_that_follows_the_pointer() {
        const tile = createTemporaryObject(tileComponent, testCase)
        mousePress(tile, 10, 8)
        compare(AppState.drag_active, true)
        compare(AppState.drag_media_id, "")
        compare(AppState.drag_generator_key, "text")
        compare(AppState.drag_kind, 2)
        compare(AppState.drag_duration, 72)
        compare([AppState.drag_width, AppState.drag_height], [100, 100])
        compare([AppState.drag_offset_x, AppState.drag_offset_y], [10, 8])
        compare([AppState.drag_x, AppState.drag_y], [110, 208])
        mouseMove(tile, 60, -12, -1, Qt.LeftButton)
        compare([AppState.drag_x, AppState.drag_y], [160, 188])
        mouseRelease(tile, 60, -12)
        compare(AppState.drag_active, false)
    }

    function test_duration_follows_the_frame_rate_data() {
        return [
            { tag: "NTSC", num: 30000, den: 1001, seconds: 3, frames: 90 },
            { tag: "under 1/3 fps", num: 1, den: 4, seconds: 3, frames: 1 },
            { tag: "no projection yet", num: 0, den: 0, seconds: 3, frames: 1 },
            { tag: "shapes at 25", num: 25, den: 1, seconds: 5, frames: 125 },
        ]
    }

    function test_duration_follows_the_frame_rate(data) {
        set_rate(data.num, data.den)
        const tile = createTemporaryObject(tileComponent, testCase, { duration_seconds: data.seconds })
        mousePress(tile, 5, 5)
        compare(AppState.drag_duration, data.frames)
        mouseRelease(tile, 5, 5)
    }

    function test_a_right_press_changes_nothing_and_any_release_ends_a_drag() {
        const tile = createTemporaryObject(tileComponent, testCase)
        mousePress(tile, 5, 5, Qt.RightButton)
        compare(AppState.drag_active, false)
        compare(AppState.drag_media_id, "7")
        mouseRelease(tile, 5, 5, Qt.RightButton)
        AppState.drag_active = true
        mousePress(tile, 5, 5, Qt.RightButton)
        mouseRelease(tile, 5, 5, Qt.RightButton)
        compare(AppState.drag_active, false)
    }

    function test_a_cleared_drag_stops_following() {
        const tile = createTemporaryObject(tileComponent, testCase)
        mousePress(tile, 5, 5)
        AppState.drag_active = false
        mouseMove(tile, 50, 50, -1, Qt.LeftButton)
        compare([AppState.drag_x, AppState.drag_y], [105, 205])
        mouseRelease(tile, 50, 50)
    }

    function test_swatch_shape_data() {
        return [
            { tag: "square corners", round: false, radius: 4 },
            { tag: "ellipse", round: true, radius: 22 },
        ]
    }

    function test_swatch_shape(data) {
        const tile = createTemporaryObject(tileComponent, testCase, { round: data.round })
        const swatch = findChild(tile, "swatch")
        compare([swatch.x, swatch.y, swatch.width, swatch.height], [28, 17, 44, 44])
        compare(swatch.radius, data.radius)
        const strip = findChild(tile, "caption_strip")
        compare([strip.y, strip.height], [78, 22])
    }

    function test_a_long_caption_is_elided() {
        const tile = createTemporaryObject(tileComponent, testCase, { label: "A caption far too long for a tile" })
        const caption = findChild(tile, "caption")
        compare(caption.width, 92)
        verify(caption.truncated)
    }
}
