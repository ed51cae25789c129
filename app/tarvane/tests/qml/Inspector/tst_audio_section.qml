import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "AudioSection"
    width: 480
    height: 400
    visible: true
    when: windowShown

    Component {
        id: sectionComponent

        AudioSection {
            width: 400
        }
    }

    SignalSpy {
        id: inspectorCalls

        target: InspectorState
        signalName: "invoked"
    }

    // A 4.5 s clip at 30 fps from frame 100, volume 1, fades 0.25 and 0.5.
    function make(fields, playhead) {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({}))
        TimelineState.selected_track = "a1"
        TimelineState.playhead = playhead === undefined ? 110 : playhead
        const section = createTemporaryObject(sectionComponent, testCase, {
            clip: UiRecords.make_clip(Object.assign({
                id: "7", start: 100, duration: 135, duration_num: 30, duration_den: 1, volume: 1,
                fade_in: 0.25, fade_out: 0.5
            }, fields))
        })
        verify(section !== null)
        inspectorCalls.clear()
        return section
    }

    function keyed() {
        return { kf_volume: [UiRecords.make_keyframe({ tick: 100, value: 0.5 }), UiRecords.make_keyframe({ tick: 120, value: 1 })] }
    }

    function calls(name) {
        return inspectorCalls.signalArguments.filter(args => args[0] === name).map(args => args[1])
    }

    function commit(section, row_name, text) {
        const entry = findChild(findChild(section, row_name), "entry")
        entry.forceActiveFocus()
        entry.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
    }

    function test_plain_clip() {
        const section = make({})
        compare(section.height, 242)
        compare(findChild(section, "volume_row").value, 100)
        compare(findChild(section, "fade_in_row").max, 4)
        compare(findChild(section, "noise_box").checked, false)
        compare(findChild(section, "beats_button").text, "Detect beats")
        compare(findChild(section, "BeatsClearButton").item, null)
        compare(findChild(section, "BeatsCountRow").item, null)
        compare(findChild(section, "DuckUnderVoiceRow").item, null)
    }

    // Each fade's largest leaves the other fade its part of the clip.
    function test_fade_max_data() {
        return [
            { tag: "long clip is capped", duration: 600, num: 30, den: 1, fades: [0.25, 0.5], max: [10, 10] },
            { tag: "ntsc", duration: 90, num: 30000, den: 1001, fades: [0, 0],
              max: [Math.fround(3.003), Math.fround(3.003)] },
            { tag: "no rate", duration: 90, num: 0, den: 1, fades: [0.25, 0.5], max: [0, 0] },
            { tag: "the other fade takes its part", duration: 135, num: 30, den: 1, fades: [0.25, 0.5],
              max: [4, 4.25] },
            { tag: "the other fade takes it all", duration: 75, num: 30, den: 1, fades: [2.5, 0], max: [2.5, 0] }
        ]
    }

    function test_fade_max(data) {
        const section = make({ duration: data.duration, duration_num: data.num, duration_den: data.den,
                               fade_in: data.fades[0], fade_out: data.fades[1] })
        compare([findChild(section, "fade_in_row").max, findChild(section, "fade_out_row").max], data.max)
    }

    // A 2.5 s clip: a fade typed longer than the other fade leaves is held to
    // what is left, which is what the edit applies, and the note says so.
    function test_a_fade_held_by_the_other_fade_data() {
        return [
            { tag: "fade out after a 2 s fade in", fades: [2, 0], row: "fade_out_row", text: "2",
              sent: ["7", 2, 0.5], note: "Largest is 0.5 s" },
            { tag: "fade out after a fade in of the whole clip", fades: [2.5, 0], row: "fade_out_row", text: "10",
              sent: ["7", 2.5, 0], note: "Largest is 0 s" },
            { tag: "fade in before a 2 s fade out", fades: [0, 2], row: "fade_in_row", text: "2",
              sent: ["7", 0.5, 2], note: "Largest is 0.5 s" },
            { tag: "a fade that fits", fades: [2, 0], row: "fade_out_row", text: "0.5",
              sent: ["7", 2, 0.5], note: "" }
        ]
    }

    function test_a_fade_held_by_the_other_fade(data) {
        const section = make({ duration: 75, fade_in: data.fades[0], fade_out: data.fades[1] })
        commit(section, data.row, data.text)
        compare(calls("set_clip_fades"), [data.sent])
        compare(findChild(findChild(section, data.row), "range_note").text, data.note)
    }

    function test_volume_edit_data() {
        return [
            { tag: "constant volume", fields: {}, playhead: 110, name: "set_clip_audio", sent: [["7", 1.5, 0.25, 0.5]] },
            { tag: "keyframed, playhead inside", fields: keyed(), playhead: 110, name: "set_param_keyframe",
              sent: [["7", "volume", 110, 1.5, 0, 0]] },
            { tag: "keyframed, playhead before", fields: keyed(), playhead: 50, name: "set_param_keyframe", sent: [] },
            { tag: "keyframed, playhead on the end", fields: keyed(), playhead: 235, name: "set_param_keyframe", sent: [] }
        ]
    }

    function test_volume_edit(data) {
        const section = make(data.fields, data.playhead)
        commit(section, "volume_row", "150")
        compare(calls(data.name), data.sent)
        compare(calls("set_clip_audio").length + calls("set_param_keyframe").length, data.sent.length)
    }

    function test_volume_keyframe_toggle_data() {
        return [
            { tag: "on a keyframe removes it", playhead: 120, removed: [["7", "volume", 120]], set: [] },
            { tag: "between keyframes pins the level", playhead: 110, removed: [], set: [["7", "volume", 110, 0.75, 0, 0]] }
        ]
    }

    function test_volume_keyframe_toggle(data) {
        const section = make(keyed(), data.playhead)
        findChild(section, "volume_row").toggle_keyframe()
        compare(calls("remove_param_keyframe"), data.removed)
        compare(calls("set_param_keyframe"), data.set)
    }

    function test_volume_easing_pins_the_level() {
        const section = make({ volume: 0.8 }, 110)
        compare(findChild(section, "volume_row").value, Math.fround(0.8) * 100)
        findChild(section, "volume_row").select_easing(2)
        compare(calls("set_param_keyframe"), [["7", "volume", 110, Math.fround(0.8), 0, 2]])
    }

    function test_fade_edits_data() {
        return [
            { tag: "fade in keeps the fade out", row: "fade_in_row", text: "1.2", sent: ["7", Math.fround(1.2), 0.5] },
            { tag: "fade out keeps the fade in", row: "fade_out_row", text: "2", sent: ["7", 0.25, 2] }
        ]
    }

    // Each fade edit resends the other fade as published; the volume stays.
    function test_fade_edits(data) {
        const section = make({})
        commit(section, data.row, data.text)
        compare(calls("set_clip_fades"), [data.sent])
        compare(calls("set_clip_audio"), [])
    }

    function test_noise_box_data() {
        return [{ tag: "off sends on", on: false }, { tag: "on sends off", on: true }]
    }

    function test_noise_box(data) {
        const section = make({ denoise: data.on })
        const counter = AppState.interaction_count
        mouseClick(findChild(section, "noise_box"), 7, 7)
        mouseClick(findChild(section, "noise_box"), 7, 7)
        compare(calls("set_denoise"), [["7", !data.on], ["7", !data.on]])
        compare(AppState.interaction_count, counter + 2)
    }

    function test_beats() {
        const section = make({ beats: [10, 20, 30] })
        compare(findChild(section, "beats_button").text, "Re-detect beats")
        compare(findChild(section, "BeatsCountRow").item.text, "3 beats")
        const counter = AppState.interaction_count
        mouseClick(findChild(section, "beats_button"))
        mouseClick(findChild(section, "BeatsClearButton").item)
        compare(calls("detect_beats"), [["7"]])
        compare(calls("clear_beats"), [["7"]])
        compare(AppState.interaction_count, counter)
        // Clearing shows once the record arrives.
        verify(findChild(section, "BeatsClearButton").item !== null)
        section.clip = UiRecords.modified(section.clip, { beats: [] })
        compare(findChild(section, "BeatsClearButton").item, null)
        compare(findChild(section, "beats_button").text, "Detect beats")
    }

    function test_duck_row_data() {
        return [
            { tag: "only the clip's own track is a voice", tracks: [{ id: "a1", kind: 1, duck_source: true }], shown: false },
            { tag: "a video track does not count", tracks: [{ id: "v1", kind: 0, duck_source: true }], shown: false },
            { tag: "another audio voice track", tracks: [{ id: "a1", kind: 1, duck_source: true },
                                                        { id: "a2", kind: 1, duck_source: true }], shown: true }
        ]
    }

    function test_duck_row(data) {
        const section = make({})
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({
            timeline: { tracks: data.tracks.map(t => UiRecords.make_track(t)) }
        }))
        const row = findChild(section, "DuckUnderVoiceRow")
        compare(row.item !== null, data.shown)
        compare(section.height, data.shown ? 284 : 242)
        if (!data.shown)
            return
        const counter = AppState.interaction_count
        mouseClick(row.item)
        compare(calls("duck_under_voice"), [["7"]])
        compare(AppState.interaction_count, counter)
    }

    function test_header_click_counts_only() {
        const section = make({})
        const counter = AppState.interaction_count
        mouseClick(section, 20, 12)
        mouseClick(section, 390, 12)
        compare(inspectorCalls.signalArguments.filter(args => args[0] !== "sample_audio"
                                                      && args[0] !== "audio_track_is_voice").length, 0)
        compare(AppState.interaction_count, counter + 2)
    }
}
