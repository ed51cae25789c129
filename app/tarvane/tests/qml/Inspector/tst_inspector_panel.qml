import QtQuick
import QtQuick.Controls
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "InspectorPanel"
    width: 400
    height: 700
    visible: true
    when: windowShown

    Component {
        id: panelComponent

        InspectorPanel {
            width: 360
            height: 640
        }
    }

    // One track of each kind code the panel tells apart, each with one clip.
    function publish(kinds, without_clip) {
        const tracks = kinds.map((kind, i) => ({
            id: "t" + i, kind: kind,
            clips: without_clip === "c" + i ? [] : [{ id: "c" + i, name: "clip " + i }]
        }))
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({ timeline: { tracks: tracks } }))
        wait(0)
    }

    // As the selection writer does: the track first, then the clip; the
    // panel settles once the event is over.
    function select(track, clip) {
        UiState.set_selection(UiRecords.make_selection({ track: track, clip: clip, clips: clip === "" ? [] : [clip] }))
        wait(0)
    }

    function make() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel !== null)
        return panel
    }

    // The names of the bodies that exist right now.
    function bodies(panel) {
        const names = ["InspectorEmptyBody", "InspectorMissingClipBody", "InspectorTextBranch",
                       "InspectorVisualBranch", "InspectorAudioBranch"]
        const shown = []
        for (const name of names) {
            if (findChild(panel, name).item !== null)
                shown.push(name)
        }
        return shown
    }

    function cleanup() {
        select("", "")
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({}))
        TestGlobals.set(EditorState, "project_title", "")
        TestGlobals.set(EditorState, "project_path", "")
        TestGlobals.set(EditorState, "has_project_path", false)
    }

    function test_one_body_per_selection_data() {
        const kinds = [0, 1, 2, 3, 4, 5, 6, 255]
        return [
            { tag: "nothing selected", track: "", clip: "", body: "InspectorEmptyBody" },
            { tag: "track without clip id", track: "t1", clip: "", body: "InspectorEmptyBody" },
            { tag: "clip without track id", track: "", clip: "c1", body: "InspectorMissingClipBody" },
            { tag: "clip on another track", track: "t2", clip: "c1", body: "InspectorMissingClipBody" },
            { tag: "unknown clip", track: "t1", clip: "c99", body: "InspectorMissingClipBody" },
            { tag: "kind 0", track: "t0", clip: "c0", body: "InspectorVisualBranch" },
            { tag: "kind 1", track: "t1", clip: "c1", body: "InspectorAudioBranch" },
            { tag: "kind 2", track: "t2", clip: "c2", body: "InspectorTextBranch" },
            { tag: "kind 3", track: "t3", clip: "c3", body: "InspectorVisualBranch" },
            { tag: "kind 6", track: "t6", clip: "c6", body: "InspectorVisualBranch" },
            { tag: "kind 255", track: "t7", clip: "c7", body: "InspectorVisualBranch" },
        ].map(row => Object.assign(row, { kinds: kinds }))
    }

    function test_one_body_per_selection(data) {
        publish(data.kinds)
        select(data.track, data.clip)
        const panel = make()
        compare(bodies(panel), [data.body])
        const body = findChild(panel, data.body).item
        compare(body.width, 360)
        compare(body.height, 640)
        if (data.body.endsWith("Branch"))
            compare(body.clip.id, data.clip)
    }

    function test_a_body_stays_while_its_kind_stays() {
        publish([1, 1, 2])
        select("t0", "c0")
        const panel = make()
        const audio = findChild(panel, "InspectorAudioBranch").item
        select("t1", "c1")
        verify(findChild(panel, "InspectorAudioBranch").item === audio)
        compare(audio.clip.id, "c1")
        select("t2", "c2")
        compare(bodies(panel), ["InspectorTextBranch"])
        compare(findChild(panel, "InspectorTextBranch").item.track_id, "t2")
    }

    // A projection rewrites the clip rows in place and raises the revision;
    // the body gets the new record.
    function test_a_clip_edited_in_place_reaches_the_body() {
        publish([0])
        select("t0", "c0")
        const panel = make()
        const body = findChild(panel, "InspectorVisualBranch").item
        const clips = EditorState.project.timeline.tracks.get(0).clips // qmllint disable type
        TestModels.assign(clips, [UiRecords.make_clip({ id: "c0", name: "renamed" })])
        TestGlobals.set(EditorState, "projection_revision", EditorState.projection_revision + 1)
        wait(0)
        verify(findChild(panel, "InspectorVisualBranch").item === body)
        compare(body.clip.name, "renamed")
    }

    function test_a_clip_gone_from_the_project_shows_the_missing_body() {
        publish([0])
        select("t0", "c0")
        const panel = make()
        const first = findChild(panel, "InspectorVisualBranch").item
        publish([0], "c0")
        compare(bodies(panel), ["InspectorMissingClipBody"])
        const message = findChild(findChild(panel, "InspectorMissingClipBody").item, "message_text")
        compare(message.text, "Selected clip not found")
        compare(message.mapToItem(panel, 0, 0), Qt.point(16, 66))
        publish([0])
        const again = findChild(panel, "InspectorVisualBranch").item
        verify(again !== null && again !== first)
        select("", "")
        compare(bodies(panel), ["InspectorEmptyBody"])
    }

    // A saved 25 fps project of two files, 10 s long.
    function publish_project() {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({
            name: "untitled",
            media: [{ id: "1", name: "a.mp4" }, { id: "2", name: "b.wav" }],
            timeline: { fps_num: 25, fps_den: 1, canvas_width: 1280, canvas_height: 720,
                        tracks: [{ id: "t0", kind: 0, enabled: true, clips: [{ id: "c0", start: 0, duration: 250, start_num: 25, start_den: 1, duration_num: 25, duration_den: 1 }] }] }
        }))
        TestGlobals.set(EditorState, "project_title", "trip")
        TestGlobals.set(EditorState, "project_path", "/films/trip.tarvane")
        TestGlobals.set(EditorState, "has_project_path", true)
        wait(0)
    }

    function row_texts(body) {
        const rows = Array.from(findChild(body, "row_list").children).filter(child => child.row_data !== undefined)
        return rows.map(row => [findChild(row, "label_text").text, findChild(row, "value_text").text])
    }

    // Nothing selected: the project as it is, nothing made up; Modify opens
    // the canvas dialog.
    function test_the_empty_body_shows_the_project_as_it_is() {
        publish_project()
        const panel = make()
        const body = findChild(panel, "InspectorEmptyBody").item
        compare(findChild(body, "header").title, "Inspector")
        compare(row_texts(body), [["Name", "trip"], ["File", "/films/trip.tarvane"], ["Canvas", "1280 \u00d7 720"],
                                  ["Frame rate", "25 fps"], ["Duration", TimeFormat.format_timecode(250, 25, 1, false)],
                                  ["Media", "2 files"]])
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({
            timeline: { fps_num: 30000, fps_den: 1001, canvas_width: 1920, canvas_height: 1080 } }))
        TestGlobals.set(EditorState, "project_title", "")
        TestGlobals.set(EditorState, "has_project_path", false)
        wait(0)
        compare(row_texts(body)[0], ["Name", ""])
        compare(row_texts(body)[1], ["File", "Not saved yet"])
        compare(row_texts(body)[3], ["Frame rate", "29.97 fps"])
        compare(row_texts(body)[5], ["Media", "0 files"])

        const pill = findChild(body, "modify_pill")
        compare(pill.mapToItem(body, 0, 0), Qt.point(360 - 80, 640 - 40 + 10))
        compare(findChild(body, "modify_label").text, "Modify")
        compare(pill.Accessible.role, Accessible.Button)
        AppState.canvas_dialog_open = false
        mouseClick(pill)
        verify(AppState.canvas_dialog_open)
        AppState.canvas_dialog_open = false
        publish_project()
        Screenshots.save(panel, "Inspector/no_selection")
    }

    // A narrow inspector (a large scale on a small screen): "trip to Lisbon"
    // breaks between its words, not inside "Lisbon".
    function test_a_value_wrapped_in_a_narrow_panel_keeps_its_words_whole() {
        publish_project()
        TestGlobals.set(EditorState, "project_title", "trip to Lisbon")
        const panel = make()
        const body = findChild(panel, "InspectorEmptyBody").item
        const rows = Array.from(findChild(body, "row_list").children).filter(child => child.row_data !== undefined)
        const value = findChild(rows[0], "value_text")
        const metrics = createTemporaryQmlObject("import QtQuick; TextMetrics {}", testCase)
        metrics.font = value.font
        const advance = text => { metrics.text = text; return metrics.advanceWidth }
        // Room for "trip to Lisb", not for the whole value.
        panel.width += Math.ceil(advance("trip to Lisb")) + 1 - value.width
        waitForItemPolished(findChild(body, "row_list"))
        compare(value.text, "trip to Lisbon")
        compare(value.lineCount, 2)
        verify(value.contentWidth <= Math.max(advance("trip to"), advance("Lisbon")) + 1,
               value.contentWidth + " is wider than \"trip to\" and \"Lisbon\": a word was cut")
    }

    // An unsaved project's File row keeps "Not saved yet" to one line, its
    // label column giving it room as to a path: at 178 px (the inspector at
    // 200 % on a 1600 x 1000 screen) whole, narrower elided and whole under
    // the pointer.
    function test_not_saved_yet_keeps_to_one_line_data() {
        return [
            { tag: "at 178 px", width: 178, elided: false },
            { tag: "at 100 px", width: 100, elided: true },
        ]
    }

    function test_not_saved_yet_keeps_to_one_line(data) {
        publish_project()
        TestGlobals.set(EditorState, "has_project_path", false)
        const panel = make()
        panel.width = data.width
        const body = findChild(panel, "InspectorEmptyBody").item
        waitForItemPolished(findChild(body, "row_list"))
        const rows = Array.from(findChild(body, "row_list").children).filter(child => child.row_data !== undefined)
        const label = findChild(rows[1], "label_text")
        const value = findChild(rows[1], "value_text")
        compare(value.text, "Not saved yet")
        compare(value.lineCount, 1)
        compare(value.truncated, data.elided)
        verify(label.width >= label.implicitWidth)
        verify(value.x + value.width <= rows[1].width + 0.5)
        verify(value.contentWidth <= value.width + 0.5, value.contentWidth + " > " + value.width)
        if (!data.elided)
            return
        mouseMove(value, value.width / 2, value.height / 2)
        const tip = value.ToolTip.toolTip
        tryVerify(() => tip.visible, 5000, "no tip shows")
        compare(tip.text, "Not saved yet")
    }

    function test_a_long_value_wraps_and_pushes_the_rows_down() {
        publish_project()
        TestGlobals.set(EditorState, "project_title", "The interview with both cameras, cut for the promo")
        const panel = make()
        panel.width = 240
        const body = findChild(panel, "InspectorEmptyBody").item
        const rows = Array.from(findChild(body, "row_list").children).filter(child => child.row_data !== undefined)
        const name = rows[0]
        const value = findChild(name, "value_text")
        compare(value.x, 120 + 16)
        verify(value.lineCount > 1)
        waitForItemPolished(findChild(body, "row_list"))
        compare(rows[1].y, name.y + name.height + 30)
    }

    // The project's file in a narrow inspector (233 px is its width on a
    // 1080p screen at 200 %): one line, given room down to the label's own
    // width and cut in the middle so that the file's name still shows, and
    // the whole path while the pointer rests on it.
    function test_a_long_path_keeps_to_one_line_and_shows_whole_under_the_pointer() {
        publish_project()
        const path = "/home/user/Videos/tarvane/projects/a-very-long-folder-name/trip.tarvane"
        TestGlobals.set(EditorState, "project_path", path)
        TestGlobals.set(EditorState, "has_project_path", true)
        const panel = make()
        panel.width = 233
        const body = findChild(panel, "InspectorEmptyBody").item
        waitForItemPolished(findChild(body, "row_list"))
        const rows = Array.from(findChild(body, "row_list").children).filter(child => child.row_data !== undefined)
        const value = findChild(rows[1], "value_text")
        compare(value.text, path)
        compare(value.lineCount, 1)
        compare(value.elide, Text.ElideMiddle)
        verify(value.truncated)
        compare(value.x, findChild(rows[1], "label_text").implicitWidth + 16)
        verify(value.contentWidth <= value.width + 0.5, value.contentWidth + " > " + value.width)
        compare(rows[2].y, rows[1].y + rows[1].height + 30)

        mouseMove(value, value.width / 2, value.height / 2)
        const tip = value.ToolTip.toolTip
        tryVerify(() => tip.visible, 5000, "no tip shows")
        compare(tip.text, path)
    }
    // The inspector at the width it is shown at on a 1080p screen at 200 %
    // (233 px), and narrower: a size, a rate, a length and a count stay on
    // one line; the label column gives them room down to the label's own
    // width, and past that the value elides rather than breaks.
    function test_a_one_token_value_never_breaks_data() {
        return [
            { tag: "1080p at 200 %", width: 233, elided: false },
            { tag: "narrower still", width: 150, elided: true },
        ]
    }

    function test_a_one_token_value_never_breaks(data) {
        publish_project()
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({
            media: [{ id: "1", name: "a.mp4" }],
            timeline: { fps_num: 30000, fps_den: 1001, canvas_width: 1920, canvas_height: 1080,
                        tracks: [{ id: "t0", kind: 0, enabled: true, clips: [{ id: "c0", start: 0, duration: 107892, start_num: 30000, start_den: 1001, duration_num: 30000, duration_den: 1001 }] }] }
        }))
        wait(0)
        const panel = make()
        panel.width = data.width
        const body = findChild(panel, "InspectorEmptyBody").item
        waitForItemPolished(findChild(body, "row_list"))
        const rows = Array.from(findChild(body, "row_list").children).filter(child => child.row_data !== undefined)
        for (const row of rows.slice(2)) {
            const label = findChild(row, "label_text")
            const value = findChild(row, "value_text")
            compare(value.lineCount, 1, label.text + ": " + value.text)
            verify(label.width >= label.implicitWidth, label.text)
            verify(value.x + value.width <= row.width + 0.5, label.text)
            if (!data.elided)
                verify(!value.truncated && value.contentWidth <= value.width + 0.5, label.text + ": " + value.text)
        }
        const duration = findChild(rows[4], "value_text")
        compare(duration.text.length, 11)
        compare(duration.truncated, data.elided)
        // A name still wraps, between its words.
        compare(findChild(rows[0], "value_text").wrapMode, Text.WordWrap)
    }

    // The inspector on a 1600 x 1000 screen at 200 % (178 px): a name gets
    // room for its widest word, down to its label's own width, and is never
    // broken inside a word;
    // a word wider than that keeps the name to one line, elided, and whole
    // under the pointer.
    function test_a_name_never_breaks_inside_a_word_data() {
        return [
            { tag: "one word", name: "untitled", lines: 1, elided: false },
            { tag: "two words", name: "untitled copy", lines: 2, elided: false },
            { tag: "a word wider than the room", name: "interview_with_both_cameras", lines: 1, elided: true },
        ]
    }

    function test_a_name_never_breaks_inside_a_word(data) {
        publish_project()
        TestGlobals.set(EditorState, "project_title", data.name)
        const panel = make()
        panel.width = 178
        const body = findChild(panel, "InspectorEmptyBody").item
        waitForItemPolished(findChild(body, "row_list"))
        const rows = Array.from(findChild(body, "row_list").children).filter(child => child.row_data !== undefined)
        const label = findChild(rows[0], "label_text")
        const value = findChild(rows[0], "value_text")
        compare(value.text, data.name)
        verify(label.width >= label.implicitWidth)
        compare(value.x, label.width + 16)
        verify(value.x + value.width <= rows[0].width + 0.5)
        compare(value.lineCount, data.lines)
        compare(value.truncated, data.elided)
        verify(value.contentWidth <= value.width + 0.5, value.contentWidth + " > " + value.width)
        compare(rows[1].y, rows[0].y + rows[0].height + 30)
        if (!data.elided)
            return
        mouseMove(value, value.width / 2, value.height / 2)
        const tip = value.ToolTip.toolTip
        tryVerify(() => tip.visible, 5000, "no tip shows")
        compare(tip.text, data.name)
    }
}
