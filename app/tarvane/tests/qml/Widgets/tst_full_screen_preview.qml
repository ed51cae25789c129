import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "FullScreenPreview"
    width: 800
    height: 500
    visible: true
    when: windowShown

    Component {
        id: previewComponent

        FullScreenPreview {
            width: 800
            height: 500
        }
    }

    SignalSpy {
        id: playbackSpy

        target: PlaybackState
        signalName: "invoked"
    }

    // A 30 fps timeline of one clip: `frames` long, on a canvas of the given size.
    function make_project(frames, canvas_width, canvas_height) {
        const clips = frames > 0 ? [{ id: "c", start: 0, duration: frames, start_num: 30, start_den: 1,
                                          duration_num: 30, duration_den: 1, scale: 1, opacity: 1 }] : []
        return UiRecords.make_projection({ timeline: {
            canvas_width: canvas_width, canvas_height: canvas_height, fps_num: 30, fps_den: 1,
            tracks: [{ id: "t", kind: 0, enabled: true, clips: clips }] } })
    }

    function init() {
        TestGlobals.set(EditorState, "project", make_project(301, 1920, 1080))
        TimelineState.playhead = 0
        TimelineState.playing = false
        TimelineState.in_point = -1
        TimelineState.out_point = -1
        AppState.full_screen = true
        playbackSpy.clear()
    }

    function open_preview() {
        const preview = createTemporaryObject(previewComponent, testCase)
        verify(preview !== null)
        return preview
    }

    function test_frame_keeps_the_canvas_aspect_data() {
        return [
            { tag: "wider canvas: full width, centred vertically", w: 1920, h: 540, x: 0, y: 137.5, fw: 800, fh: 225 },
            { tag: "narrower canvas: full height, centred horizontally", w: 1000, h: 1000, x: 150, y: 0,
              fw: 500, fh: 500 },
            { tag: "no canvas: only the backdrop", w: 1920, h: 0, x: 400, y: 250, fw: 0, fh: 0 },
        ]
    }

    function test_frame_keeps_the_canvas_aspect(data) {
        TestGlobals.set(EditorState, "project", make_project(301, data.w, data.h))
        const frame = findChild(open_preview(), "frame")
        compare(frame.x, data.x)
        compare(frame.y, data.y)
        compare(frame.width, data.fw)
        compare(frame.height, data.fh)
    }

    function test_slider_and_playhead_follow_each_other() {
        const preview = open_preview()
        const slider = findChild(preview, "position_slider")
        compare(slider.value, 0)
        compare(findChild(preview, "total_time").text, TimeFormat.format_timecode(301, 30, 1, false))
        TimelineState.playhead = 150
        fuzzyCompare(slider.value, 150 * 100 / 301, 1e-4)
        compare(findChild(preview, "current_time").text, TimeFormat.format_timecode(150, 30, 1, false))
        // 50 % of 301 frames is 150.5, rounded away from zero.
        slider.set_value(50)
        compare(TimelineState.playhead, 151)
    }

    function test_an_empty_timeline_keeps_the_slider_at_zero() {
        TestGlobals.set(EditorState, "project", make_project(0, 1920, 1080))
        const preview = open_preview()
        const slider = findChild(preview, "position_slider")
        TimelineState.playhead = 40
        compare(slider.value, 0)
        slider.set_value(70)
        compare(TimelineState.playhead, 0)
    }

    function test_play_pause_toggles_playback() {
        const preview = open_preview()
        const button = findChild(preview, "play_pause")
        mouseClick(button, 10, 10)
        verify(TimelineState.playing)
        compare(playbackSpy.signalArguments[playbackSpy.count - 1][0], "resume_playback")
        Screenshots.save(preview, "Widgets/full_screen_preview_playing")
        mouseClick(button, 10, 10)
        verify(!TimelineState.playing)
    }

    function test_the_bar_hides_when_idle_and_not_while_pointed_at() {
        const preview = open_preview()
        const bar = findChild(preview, "transport_bar")
        mouseMove(bar, 300, 5)  // resting on the bar
        wait(3000)
        verify(preview.controls_visible)
        mouseMove(preview, 400, 100)
        tryCompare(preview, "controls_visible", false, 4000)
        tryCompare(bar, "opacity", 0)
        // A click where play/pause was does not reach it; the first move shows the bar.
        mouseClick(findChild(preview, "play_pause"), 10, 10)
        verify(!TimelineState.playing)
        mouseMove(preview, 420, 120)
        verify(preview.controls_visible)
        compare(preview.idle_ticks, 0)
    }

    function test_exit_leaves_full_screen() {
        const preview = open_preview()
        mouseClick(findChild(preview, "exit_button"), 10, 10)
        verify(!AppState.full_screen)
    }
}
