import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "LibraryTabs"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: audioComponent

        AudioTabBody {
            width: 300
            height: 400
            items: EditorState.project.audio_media
        }
    }

    Component {
        id: textComponent

        TextTabBody {
            width: 237
            height: 400
        }
    }

    Component {
        id: shapesComponent

        ShapesTabBody {
            width: 237
            height: 400
        }
    }

    Component {
        id: effectsComponent

        EffectsTabBody {
            width: 340
            height: 400
        }
    }

    Component {
        id: transitionsComponent

        TransitionsTabBody {
            width: 340
            height: 400
        }
    }

    SignalSpy {
        id: effectsSpy

        target: EffectsState
        signalName: "invoked"
    }

    function audio_rows(count) {
        const rows = []
        for (let i = 0; i < count; ++i) {
            rows.push(UiRecords.make_media({ duration_text: "00:30", id: String(i + 10), name: "song" + i, path: "/a/song" + i + ".mp3",
                        thumbnail: "", duration_frames: 720, height: 0, width: 0, uses: 0, has_audio: true,
                        is_audio: true, is_image: false, missing: false }))
        }
        return rows
    }

    function catalogue(count, prefix) {
        const rows = []
        for (let i = 0; i < count; ++i)
            rows.push({ id: prefix + i, label: prefix + " " + i })
        return rows
    }

    function init() {
        TestModels.assign(EditorState.project.audio_media, [])
        TestModels.assign(EffectsState.effects, [])
        TestModels.assign(EffectsState.transitions, [])
        TestGlobals.set(TimelineState, "selected_clip", "")
        TestGlobals.set(TimelineState, "playhead", 0)
        AppState.drag_active = false
        effectsSpy.clear()
    }

    function test_audio_tab_switches_between_empty_state_and_grid() {
        const body = createTemporaryObject(audioComponent, testCase)
        const empty = findChild(body, "AudioEmptyState")
        const grid = findChild(body, "AudioGrid")
        verify(empty.active)
        compare(grid.active, false)
        compare(findChild(empty.item, "title").text, "No audio yet")
        const title = findChild(empty.item, "title")
        const description = findChild(empty.item, "description")
        compare(description.y - (title.y + title.height), 8)
        Screenshots.save(body, "Library/audio_tab_empty")

        TestModels.assign(EditorState.project.audio_media, audio_rows(5))
        compare(empty.active, false)
        verify(grid.active)
        const view = grid.item
        compare(view.columns, 2)
        compare([view.content_width, view.content_height], [230, 340])
        const tile = findChild(view, "audio_tiles").itemAt(4)
        compare([tile.x, tile.y, tile.width, tile.height], [10, 230, 100, 100])
        compare(tile.color, Qt.color("#2A46C8"))
        // A publication that keeps audio keeps the grid instance.
        TestModels.assign(EditorState.project.audio_media, audio_rows(2))
        compare(grid.item, view)
        Screenshots.save(body, "Library/audio_tab")

        mousePress(findChild(view, "audio_tiles").itemAt(1), 10, 10)
        compare([AppState.drag_media_id, AppState.drag_kind, AppState.drag_duration], ["11", 1, 720])
        mouseRelease(findChild(view, "audio_tiles").itemAt(1), 10, 10)

        TestModels.assign(EditorState.project.audio_media, [])
        verify(empty.active)
        compare(grid.active, false)
    }

    function test_generator_tiles_data() {
        return [
            { tag: "text", component: textComponent, keys: ["text"], labels: ["Default text"], kind: 2, seconds: 3 },
            { tag: "shapes", component: shapesComponent, keys: ["solid", "rect", "ellipse"],
              labels: ["Solid", "Rectangle", "Ellipse"], kind: 3, seconds: 5 },
        ]
    }

    function test_generator_tiles(data) {
        const body = createTemporaryObject(data.component, testCase)
        const tiles = []
        const children = body.flickable.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].kind !== undefined)
                tiles.push(children[i])
        }
        compare(tiles.map(t => t.kind), data.keys)
        compare(tiles.map(t => t.label), data.labels)
        for (const tile of tiles) {
            compare([tile.track_kind, tile.duration_seconds, tile.width, tile.height], [data.kind, data.seconds, 100, 100])
        }
        // 237 wide: two columns, the third tile in the second row.
        compare([tiles[0].x, tiles[0].y], [10, 10])
        if (tiles.length === 3) {
            compare([tiles[1].x, tiles[1].y], [120, 10])
            compare([tiles[2].x, tiles[2].y], [10, 120])
            compare(tiles.map(t => t.round), [false, false, true])
            compare([body.content_width, body.content_height], [230, 230])
        } else {
            compare([body.content_width, body.content_height], [230, 120])
        }
        Screenshots.save(body, "Library/" + data.tag + "_tab")
    }

    // Effects go to the selected clip, so their tiles wait for one;
    // transitions go to a cut by the playhead (the selected clip's when there
    // is one), so their tiles are live without a selection too.
    function test_catalogue_tabs_follow_the_selection_data() {
        return [
            { tag: "effects", component: effectsComponent, model: "effects", call: "add_effect", id: "sharpen",
              on: "Click an effect to add it to the selected clip", off: "Select a clip to add an effect", clip: "42",
              live_unselected: false, playhead: [] },
            { tag: "transitions", component: transitionsComponent, model: "transitions", call: "add_transition", id: "crossfade",
              on: "Click to add at the selected clip's cut nearest the playhead",
              off: "Click to add at the cut nearest the playhead", clip: "7", live_unselected: true, playhead: [33] },
        ]
    }

    function test_catalogue_tabs_follow_the_selection(data) {
        const rows = catalogue(10, "fx")
        rows[4] = { id: data.id, label: "Chosen" }
        TestModels.assign(EffectsState[data.model], rows)
        TestGlobals.set(TimelineState, "playhead", 33)
        const body = createTemporaryObject(data.component, testCase)
        const hint = findChild(body, "hint")
        compare(hint.text, data.off)
        const grid = findChild(body, "catalogue_grid")
        compare([grid.columns, grid.rows, grid.content_width, grid.content_height], [3, 4, 340, 450])
        const tiles = findChild(body, "catalogue_tiles")
        const chosen = tiles.itemAt(4)
        compare([chosen.x, chosen.y], [120, 120])
        compare([tiles.itemAt(9).x, tiles.itemAt(9).y], [10, 340])
        compare(chosen.opacity, data.live_unselected ? 1 : 0.45)
        compare(findChild(chosen, "touch_area").active, data.live_unselected)
        mouseClick(chosen, 50, 50)
        compare(effectsSpy.count, data.live_unselected ? 1 : 0)
        if (data.live_unselected)
            compare(effectsSpy.signalArguments[0][1], ["", data.id].concat(data.playhead))
        effectsSpy.clear()
        Screenshots.save(body, "Library/" + data.tag + "_tab_no_selection")

        TestGlobals.set(TimelineState, "selected_clip", data.clip)
        compare(hint.text, data.on)
        compare(chosen.opacity, 1)
        mouseClick(chosen, 50, 50)
        compare(effectsSpy.count, 1)
        compare(effectsSpy.signalArguments[0][0], data.call)
        compare(effectsSpy.signalArguments[0][1], [data.clip, data.id].concat(data.playhead))
        Screenshots.save(body, "Library/" + data.tag + "_tab")

        TestGlobals.set(TimelineState, "selected_clip", "")
        compare(hint.text, data.off)
        compare(findChild(chosen, "touch_area").active, data.live_unselected)
    }

    // A hint too long for the narrowest library panel runs onto a second
    // line instead of being cut.
    function test_catalogue_hints_read_whole_in_a_narrow_panel_data() {
        return [
            { tag: "effects", component: effectsComponent },
            { tag: "transitions", component: transitionsComponent },
        ]
    }

    function test_catalogue_hints_read_whole_in_a_narrow_panel(data) {
        const body = createTemporaryObject(data.component, testCase, { width: 240 })
        const hint = findChild(body, "hint")
        for (const clip of ["", "7"]) {
            TestGlobals.set(TimelineState, "selected_clip", clip)
            verify(!hint.truncated, hint.text)
            verify(hint.contentHeight <= hint.height, hint.text)
        }
    }

    function test_catalogue_grid_columns_data() {
        return [
            { tag: "119", width: 119, columns: 1 },
            { tag: "120", width: 120, columns: 1 },
            { tag: "229", width: 229, columns: 1 },
            { tag: "230", width: 230, columns: 2 },
            { tag: "339", width: 339, columns: 2 },
            { tag: "340", width: 340, columns: 3 },
        ]
    }

    function test_catalogue_grid_columns(data) {
        const body = createTemporaryObject(effectsComponent, testCase, { width: data.width })
        const grid = findChild(body, "catalogue_grid")
        compare(grid.columns, data.columns)
        compare(grid.content_width, 110 * data.columns + 10)
        compare(grid.content_height, 0)
    }
}
