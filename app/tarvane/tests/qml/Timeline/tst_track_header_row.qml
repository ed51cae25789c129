import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TrackHeaderRow"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        TrackHeaderRow {
            width: 100
        }
    }


    SignalSpy {
        id: editorSpy
        target: EditorState
        signalName: "invoked"
    }

    function track(fields) {
        return UiRecords.make_track(Object.assign({id: "4", name: "Video 1", kind: 0, enabled: true},
                                                 fields))
    }

    function makeRow(fields) {
        const row = createTemporaryObject(rowComponent, testCase, {track: track(fields)})
        verify(row !== null)
        return row
    }

    function init() {
        editorSpy.clear()
        EditorCommands.clear_selection()
    }

    function letters(row) {
        const found = []
        for (const name of ["TrackEnabledToggle", "TrackMutedToggle", "TrackDuckToggle"]) {
            const loader = findChild(row, name)
            if (loader.active)
                found.push([loader.item.glyph, loader.mapToItem(row, 0, 0).x])
        }
        const lock = findChild(row, "TrackLockToggle")
        found.push([lock.glyph, lock.mapToItem(row, 0, 0).x])
        return found
    }

    function test_toggles_by_kind_data() {
        return [
            {tag: "video", kind: 0, letters: [["hide", 58], ["lock", 78]]},
            {tag: "text", kind: 2, letters: [["hide", 58], ["lock", 78]]},
            {tag: "adjustment", kind: 6, letters: [["hide", 58], ["lock", 78]]},
            {tag: "audio", kind: 1, letters: [["mute", 38], ["voice", 58], ["lock", 78]]}
        ]
    }

    function test_toggles_by_kind(data) {
        const row = makeRow({kind: data.kind})
        compare(letters(row), data.letters)
        Screenshots.save(row, "Timeline/track_header_" + data.tag)
        const name = findChild(row, "track_name")
        compare(name.mapToItem(row, 0, 0), Qt.point(8, 4))
        compare([name.width, name.height], [100 - 12 - 20 * data.letters.length, 52])
        compare(findChild(row, "TrackLockToggle").mapToItem(row, 0, 0).y, 4)
    }

    function test_a_kind_change_swaps_the_toggles() {
        const row = makeRow({kind: 0})
        row.track = track({kind: 1})
        compare(letters(row).map(l => l[0]), ["mute", "voice", "lock"])
    }

    function test_clicks_ask_for_the_flag_data() {
        return [
            {tag: "enable a disabled track", fields: {kind: 0, enabled: false},
             toggle: "TrackEnabledToggle", args: ["4", "enabled", true]},
            {tag: "disable", fields: {kind: 0, enabled: true},
             toggle: "TrackEnabledToggle", args: ["4", "enabled", false]},
            {tag: "mute", fields: {kind: 1}, toggle: "TrackMutedToggle", args: ["4", "muted", true]},
            {tag: "the audio V is the voice source", fields: {kind: 1, duck_source: true},
             toggle: "TrackDuckToggle", args: ["4", "duck-source", false]},
            {tag: "lock", fields: {kind: 1}, toggle: "TrackLockToggle", args: ["4", "locked", true]},
            {tag: "unlock", fields: {kind: 0, locked: true}, toggle: "TrackLockToggle",
             args: ["4", "locked", false]}
        ]
    }

    function test_clicks_ask_for_the_flag(data) {
        const row = makeRow(data.fields)
        const found = findChild(row, data.toggle)
        const toggle = found.item !== undefined ? found.item : found
        const count = AppState.interaction_count
        mouseClick(toggle)
        compare(editorSpy.count, 1)
        compare(editorSpy.signalArguments[0][0], "set_track_flag")
        compare(editorSpy.signalArguments[0][1], data.args)
        compare(AppState.interaction_count, count + 1)
        // The look waits for the application to publish the track again.
        mouseClick(toggle)
        compare(editorSpy.signalArguments[1][1], data.args)
    }

    function test_locking_the_selected_track_clears_the_selection_data() {
        return [
            {tag: "lock the selected track", locked: false, selected_track: "4", cleared: true},
            {tag: "lock another track", locked: false, selected_track: "9", cleared: false},
            {tag: "unlock the selected track", locked: true, selected_track: "4", cleared: false}
        ]
    }

    function test_locking_the_selected_track_clears_the_selection(data) {
        const row = makeRow({locked: data.locked})
        UiState.set_selection(UiRecords.make_selection({clip: "12", track: data.selected_track,
                                                       clips: ["12", "13"]}))
        mouseClick(findChild(row, "TrackLockToggle"))
        compare(TimelineState.selected_clips.length, data.cleared ? 0 : 2)
        compare(TimelineState.selected_clip, data.cleared ? "" : "12")
        compare(editorSpy.signalArguments[0][1], ["4", "locked", !data.locked])
    }

    function test_a_disabled_track_dims_its_name_and_lights_its_v() {
        const row = makeRow({enabled: false})
        compare(findChild(row, "track_name").color, "#9aa3b5")
        verify(findChild(row, "TrackEnabledToggle").item.active)
        row.track = track({enabled: true})
        compare(findChild(row, "track_name").color, "#eef0f4")
        verify(!findChild(row, "TrackEnabledToggle").item.active)
    }

    function test_a_long_name_is_elided_before_the_toggles() {
        const row = makeRow({name: "A very long track name that cannot fit"})
        const name = findChild(row, "track_name")
        verify(name.truncated)
        compare(findChild(row, "TrackLockToggle").mapToItem(row, 0, 0).x, 78)
    }
}
