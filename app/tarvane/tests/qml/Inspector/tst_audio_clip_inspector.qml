import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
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
