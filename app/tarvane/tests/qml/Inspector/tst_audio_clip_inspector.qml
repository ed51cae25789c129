import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "AudioClipInspector"
    width: 420
    height: 700
    visible: true
    when: windowShown

    Component {
        id: inspectorComponent

        AudioClipInspector {
            width: 400
            height: 680
        }
    }

    function make(fields) {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({}))
        const inspector = createTemporaryObject(inspectorComponent, testCase, {
            clip: UiRecords.make_clip(Object.assign({ id: "7", start: 0, duration: 100, duration_num: 30, duration_den: 1,
                                                      volume: 1, speed: 1 }, fields))
        })
        verify(inspector !== null)
        return inspector
    }

    function test_media_clip_gets_the_audio_and_speed_sections() {
        const inspector = make({ media: "m1", beats: [10, 20, 30], fade_in: 0.25, reversed: true, speed_label: "R" })
        compare(findChild(inspector, "tab_strip").tabs, ["Audio", "Speech to text"])
        const names = ["AudioSectionHost", "AudioSpacer", "AudioSpeedBranch", "AudioSpeedRampBranch"]
        const hosts = names.map(name => findChild(inspector, name))
        for (const host of hosts) {
            verify(host.item !== null)
            compare(host.x, 16)
            compare(host.item.width, 400 - 10 - 32)
        }
        // Stacked 16 px apart from the 16 px padding: audio 242, spacer 1, speed 112.
        // Reversed, so the Speed section holds the Keep pitch row: 156.
        compare(hosts.map(host => host.y), [16, 16 + 242 + 16, 16 + 242 + 16 + 1 + 16, 16 + 242 + 16 + 1 + 16 + 156 + 16])
        Screenshots.save(inspector, "Inspector/audio_clip")
    }

    // The column overflows, so the scroll view could claim a vertical drag:
    // the handle keeps it, and the content stays where it was.
    function test_a_ramp_handle_drags_inside_the_scrolling_column() {
        const flat = []
        for (let i = 0; i < 49; ++i)
            flat.push(1)
        const inspector = make({ media: "m1", has_ramp: true, ramp_average: 1, speed_samples: flat,
                                 speed_points: [UiRecords.make_keyframe({ tick: 0, value: 1 }),
                                                UiRecords.make_keyframe({ tick: 500, value: 1 })] })
        inspector.height = 630
        const scroll = findChild(inspector, "scroll_view")
        verify(scroll.content_height > inspector.height - 50)
        const ramp = findChild(inspector, "AudioSpeedRampBranch").item
        const handle = findChild(ramp, "handles").itemAt(1)
        const scrolled_to = handle.mapToItem(inspector, 0, 0).y
        verify(scrolled_to + 12 < inspector.height)
        const calls = []
        const record = (name, args) => { if (name === "set_speed_curve_point") calls.push(args) }
        InspectorState.invoked.connect(record)
        const centre = handle.mapToItem(inspector, 6, 6)
        mousePress(inspector, centre.x, centre.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(inspector, centre.x, centre.y - 3 * step)
        mouseRelease(inspector, centre.x, centre.y - 30)
        InspectorState.invoked.disconnect(record)
        compare(calls.length, 1)
        compare([calls[0][0], calls[0][1]], ["7", 1])
        verify(calls[0][2] > 1)
        compare(handle.mapToItem(inspector, 0, 0).y, scrolled_to)
    }

    function test_clip_without_media_gets_an_empty_column() {
        const inspector = make({ media: "" })
        for (const name of ["AudioSectionHost", "AudioSpacer", "AudioSpeedBranch", "AudioSpeedRampBranch"])
            compare(findChild(inspector, name).item, null)
    }

    function test_background_click_counts() {
        const inspector = make({ media: "" })
        const counter = AppState.interaction_count
        mouseClick(inspector, 200, 400)
        compare(AppState.interaction_count, counter + 1)
    }
}
