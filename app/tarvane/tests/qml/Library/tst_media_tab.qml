import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "MediaTab"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: bodyComponent

        MediaTabBody {
            width: 340
            height: 400
            items: EditorState.project.media
        }
    }

    SignalSpy {
        id: editorSpy

        target: EditorState
        signalName: "invoked"
    }

    SignalSpy {
        id: jobsSpy

        target: AnalysisJobs
        signalName: "invoked"
    }

    function media_row(id, fields) {
        const row = {
            duration_text: "00:05", id: String(id), name: "clip" + id, path: "/media/clip" + id + ".mp4",
            thumbnail: "", duration_frames: 120, height: 1080, width: 1920, uses: 0,
            has_audio: true, is_audio: false, is_image: false, missing: false, has_transcript: false,
        }
        for (const key in fields || {})
            row[key] = fields[key]
        return UiRecords.make_media(row)
    }

    function set_media(count, fields) {
        const rows = []
        for (let i = 0; i < count; ++i)
            rows.push(media_row(i + 1, fields))
        TestModels.assign(EditorState.project.media, rows)
    }

    function init() {
        set_media(0)
        AppState.drag_active = false
        AppState.remove_media_dialog_open = false
        AppState.remove_media_id = ""
        TestGlobals.set(EditorState, "project", UiRecords.modified(EditorState.project, {
            timeline: UiRecords.modified(EditorState.project.timeline, { fps_num: 24, fps_den: 1 })
        }))
        editorSpy.clear()
        jobsSpy.clear()
        TestModels.assign(AnalysisJobs.jobs, [])
        TestGlobals.set(AnalysisJobs, "revision", AnalysisJobs.revision + 1)
    }

    function open_body(props) {
        const body = createTemporaryObject(bodyComponent, testCase, props || {})
        verify(body !== null)
        return body
    }

    function tile(body, index) {
        return findChild(body, "media_tiles").itemAt(index)
    }

    function names(spy) {
        const out = []
        for (let i = 0; i < spy.count; ++i)
            out.push(spy.signalArguments[i][0])
        return out
    }

    function test_grid_arrangement_data() {
        return [
            { tag: "worked example", width: 340, count: 7, columns: 3, content: [340, 340], probe: 4, at: [120, 120] },
            { tag: "one column short", width: 339, count: 7, columns: 2, content: [230, 450], probe: 6, at: [10, 340] },
            { tag: "empty", width: 340, count: 0, columns: 3, content: [340, 0] },
            { tag: "one entry", width: 340, count: 1, columns: 3, content: [340, 120], probe: 0, at: [10, 10] },
            { tag: "exactly one column", width: 120, count: 2, columns: 1, content: [120, 230], probe: 1, at: [10, 120] },
            { tag: "below one column", width: 119.5, count: 2, columns: 1, content: [119.5, 229], probe: 1, at: [10, 119.5], size: 99.5 },
            { tag: "zero width", width: 0, count: 1, columns: 1, content: [20, 20], probe: 0, at: [10, 10], size: 0 },
            { tag: "four in three columns", width: 340, count: 4, columns: 3, content: [340, 230], probe: 3, at: [10, 120] },
        ]
    }

    function test_grid_arrangement(data) {
        set_media(data.count)
        const body = open_body({ width: data.width })
        compare(body.columns, data.columns)
        compare([body.content_width, body.content_height], data.content)
        if (data.probe !== undefined) {
            const item = tile(body, data.probe)
            const size = data.size === undefined ? 100 : data.size
            compare([item.x, item.y, item.width, item.height], data.at.concat([size, size]))
        }
        const grid = findChild(body, "media_grid")
        compare([grid.y, grid.height], [42, 400 - 42])
    }

    function test_narrowing_reflows_without_rebuilding() {
        set_media(3)
        const body = open_body()
        const third = tile(body, 2)
        compare([third.x, third.y], [230, 10])
        body.width = 300
        compare(tile(body, 2), third)
        compare([third.x, third.y], [10, 120])
        Screenshots.save(body, "Library/media_tab")
    }

    function test_a_left_press_starts_a_media_drag_data() {
        return [
            { tag: "video", fields: {}, kind: 0 },
            { tag: "audio only", fields: { is_audio: true, width: 0 }, kind: 1 },
            { tag: "missing file", fields: { missing: true }, kind: 0 },
        ]
    }

    function test_a_left_press_starts_a_media_drag(data) {
        set_media(1, data.fields)
        AppState.drag_generator_key = "text"
        const body = open_body()
        const item = tile(body, 0)
        mousePress(item, 60, 30)
        compare(AppState.drag_active, true)
        compare(AppState.drag_media_id, "1")
        compare(AppState.drag_generator_key, "")
        compare(AppState.drag_kind, data.kind)
        compare(AppState.drag_duration, 120)
        compare([AppState.drag_width, AppState.drag_height], [100, 100])
        compare([AppState.drag_offset_x, AppState.drag_offset_y], [60, 30])
        const at = item.mapToItem(null, 60, 30)
        compare([AppState.drag_x, AppState.drag_y], [at.x, at.y])
        mouseMove(item, 300, 250, -1, Qt.LeftButton)
        const moved = item.mapToItem(null, 300, 250)
        compare([AppState.drag_x, AppState.drag_y], [moved.x, moved.y])
        mouseRelease(item, 300, 250)
        compare(AppState.drag_active, false)
    }

    function test_tile_looks_data() {
        return [
            { tag: "video", fields: {}, color: "#080B12", badge: "00:05", thumb: false },
            { tag: "audio only", fields: { is_audio: true, width: 0 }, color: "#2A46C8", badge: "00:05", thumb: false },
            { tag: "image", fields: { is_image: true, duration_text: "00:05" }, color: "#080B12", badge: "IMG", thumb: false },
            { tag: "no duration", fields: { duration_text: "" }, color: "#080B12", badge: null, thumb: false },
            { tag: "thumbnail", fields: { thumbnail: "qrc:/tarvane/tarvane.png" }, color: "#080B12", badge: "00:05", thumb: true },
        ]
    }

    function test_tile_looks(data) {
        set_media(1, data.fields)
        const body = open_body()
        const item = tile(body, 0)
        compare(item.color, Qt.color(data.color))
        const badge = findChild(item, "duration_badge")
        compare(badge.visible, data.badge !== null)
        if (data.badge !== null) {
            const label = findChild(item, "duration_label")
            compare(label.text, data.badge)
            compare(badge.x + badge.width, 100 - 4)
            compare([badge.width, badge.height], [label.implicitWidth + 8, label.implicitHeight + 4])
        }
        compare(findChild(item, "thumbnail").active, data.thumb)
        const strip = findChild(item, "name_strip")
        compare([strip.y, strip.height], [78, 22])
        compare(findChild(item, "name_label").text, "clip1")
    }

    function test_missing_badge_relinks_and_takes_its_presses() {
        set_media(1)
        const body = open_body()
        const item = tile(body, 0)
        compare(findChild(item, "missing_badge").active, false)
        set_media(1, { missing: true })
        compare(tile(body, 0), item)
        const badge = findChild(item, "missing_badge")
        verify(badge.active)
        compare([badge.x, badge.y], [4, 4])
        mouseClick(badge.item, 5, 5)
        mouseClick(badge.item, 5, 5)
        compare(names(editorSpy), ["relink_file", "relink_file"])
        compare(editorSpy.signalArguments[0][1], ["1"])
        // Presses on the pill start no drag and open no menu.
        mousePress(badge.item, 5, 5)
        compare(AppState.drag_active, false)
        mouseRelease(badge.item, 5, 5)
        mouseClick(badge.item, 5, 5, Qt.RightButton)
        compare(item.open_menu, null)
        compare(names(editorSpy), ["relink_file", "relink_file", "relink_file"])
        Screenshots.save(item, "Library/media_tile_missing")
    }

    function test_menu_removes_at_once_or_asks_data() {
        return [
            { tag: "unused", uses: 0, calls: ["delete_media"], dialog: false },
            { tag: "used by clips", uses: 3, calls: [], dialog: true },
        ]
    }

    function test_menu_removes_at_once_or_asks(data) {
        set_media(1, { uses: data.uses, name: "beach" })
        const body = open_body()
        const item = tile(body, 0)
        const count = AppState.interaction_count
        mouseClick(item, 50, 40, Qt.RightButton)
        compare(AppState.drag_active, false)
        const menu = item.open_menu
        verify(menu !== null)
        tryCompare(menu, "opened", true)
        const row = findChild(menu.contentItem, "remove_row")
        compare([row.width, row.height], [176, 28])
        mouseClick(row, 20, 14)
        compare(names(editorSpy), data.calls)
        if (!data.dialog)
            compare(editorSpy.signalArguments[0][1], ["1", false])
        compare(AppState.remove_media_dialog_open, data.dialog)
        if (data.dialog) {
            compare(AppState.remove_media_id, "1")
            compare(AppState.remove_media_name, "beach")
            compare(AppState.remove_media_clip_count, 3)
        }
        compare(AppState.interaction_count, count + 1)
        compare(item.open_menu, null)
    }

    function test_transcribe_data() {
        return [
            { tag: "speech not yet transcribed", fields: {}, shown: true },
            { tag: "transcribed", fields: { has_transcript: true }, shown: false },
            { tag: "no sound", fields: { has_audio: false }, shown: false },
        ]
    }

    function test_transcribe(data) {
        set_media(1, data.fields)
        const body = open_body()
        const item = tile(body, 0)
        mouseClick(item, 50, 40, Qt.RightButton)
        const menu = item.open_menu
        tryCompare(menu, "opened", true)
        const row = findChild(menu.contentItem, "transcribe_row")
        compare(row.visible, data.shown)
        // Below it, the video's Describe footage row.
        compare(menu.height, data.shown ? 92 : 64)
        if (!data.shown)
            return
        jobsSpy.clear()
        mouseClick(row, 20, 14)
        compare(names(jobsSpy), ["start"])
        compare(jobsSpy.signalArguments[0][1], ["1", "transcribe"])
        compare(item.open_menu, null)
    }

    function test_describe_footage_data() {
        return [
            { tag: "a video, a model that takes pictures", fields: {}, vision: true, shown: true,
              text: "Describe footage", calls: ["start"] },
            { tag: "a video, no such model", fields: {}, vision: false, shown: true,
              text: "Describe footage\u2026", calls: [] },
            { tag: "a still picture", fields: { is_image: true }, vision: true, shown: false },
            { tag: "a sound file", fields: { width: 0, is_audio: true }, vision: true, shown: false },
        ]
    }

    // A video's shots are described with a model that takes pictures; without
    // one, the error dialog says how to set one up. The menu asks the shell
    // to look at the configuration as it opens.
    function test_describe_footage(data) {
        set_media(1, data.fields)
        TestGlobals.set(AnalysisJobs, "vision_model", data.vision)
        TestGlobals.set(AnalysisJobs, "vision_setup", "Add a [vision] table.")
        EditorState.error_message = ""
        const body = open_body()
        const item = tile(body, 0)
        jobsSpy.clear()
        mouseClick(item, 50, 40, Qt.RightButton)
        const menu = item.open_menu
        tryCompare(menu, "opened", true)
        compare(names(jobsSpy), ["look_for_vision_model"])
        const row = findChild(menu.contentItem, "describe_footage_row")
        compare(row.visible, data.shown)
        if (!data.shown)
            return
        compare(row.text, data.text)
        jobsSpy.clear()
        mouseClick(row, 20, 14)
        compare(names(jobsSpy), data.calls)
        if (data.vision)
            compare(jobsSpy.signalArguments[0][1], ["1", "describe_footage"])
        compare(EditorState.error_message, data.vision ? "" : "Add a [vision] table.")
        compare(item.open_menu, null)
        EditorState.error_message = ""
    }

    function test_a_job_shows_on_its_tile_with_a_cancel_button() {
        failOnWarning(/Binding loop/)
        set_media(2)
        const body = open_body()
        TestModels.assign(AnalysisJobs.jobs, [{ id: "2/transcribe", media_id: "2", kind: "transcribe",
                                                label: "Transcribing", progress: 0.4 }])
        TestGlobals.set(AnalysisJobs, "revision", AnalysisJobs.revision + 1)
        compare(findChild(tile(body, 0), "job_strip").active, false)
        const strip = findChild(tile(body, 1), "job_strip")
        tryCompare(strip, "active", true)
        compare(findChild(strip.item, "job_label").text, "Transcribing")
        compare(findChild(strip.item, "job_percent").text, "40 %")
        const bar = findChild(strip.item, "job_bar")
        compare(bar.width, Math.round(tile(body, 1).width * 0.4))
        Screenshots.save(tile(body, 1), "Library/media_tile_job")
        mouseClick(findChild(strip.item, "job_cancel"))
        compare(names(jobsSpy), ["cancel"])
        compare(jobsSpy.signalArguments[0][1], ["2", "transcribe"])
        // A job whose progress is not known shows its label alone.
        TestModels.assign(AnalysisJobs.jobs, [{ id: "2/transcribe", media_id: "2", kind: "transcribe",
                                                label: "Transcribing", progress: -1 }])
        TestGlobals.set(AnalysisJobs, "revision", AnalysisJobs.revision + 1)
        tryCompare(findChild(strip.item, "job_percent"), "text", "")
        compare(findChild(strip.item, "job_label").text, "Transcribing")
        // A job that starts not knowing how far it is, as an import's does,
        // then comes to know it.
        TestModels.assign(AnalysisJobs.jobs, [])
        TestGlobals.set(AnalysisJobs, "revision", AnalysisJobs.revision + 1)
        tryCompare(strip, "active", false)
        for (const progress of [-1, 0.25]) {
            TestModels.assign(AnalysisJobs.jobs, [{ id: "2/transcribe", media_id: "2", kind: "transcribe",
                                                    label: "Transcribing", progress: progress }])
            TestGlobals.set(AnalysisJobs, "revision", AnalysisJobs.revision + 1)
            tryCompare(strip, "active", true)
        }
        const percent = findChild(strip.item, "job_percent")
        tryCompare(percent, "text", "25 %")
        verify(percent.width > 0)
        compare(percent.x + percent.width, strip.item.width - 24)
        const label = findChild(strip.item, "job_label")
        verify(label.x + label.width <= percent.x)
    }

    function test_a_press_outside_the_menu_only_closes_it() {
        set_media(2)
        const body = open_body()
        const first = tile(body, 0)
        mouseClick(first, 50, 40, Qt.RightButton)
        tryCompare(first.open_menu, "opened", true)
        const second = tile(body, 1)
        mousePress(second, 50, 50)
        compare(AppState.drag_active, false)
        mouseRelease(second, 50, 50)
        tryCompare(first, "open_menu", null)
        compare(second.open_menu, null)
        compare(names(editorSpy), [])
    }

    // As every other menu of the window: Escape closes it, and the next press
    // on a tile starts its drag instead of only closing the menu.
    function test_escape_closes_the_menu() {
        set_media(2)
        const body = open_body()
        const first = tile(body, 0)
        mouseClick(first, 50, 40, Qt.RightButton)
        tryCompare(first.open_menu, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(first, "open_menu", null)
        mousePress(tile(body, 1), 50, 50)
        compare(AppState.drag_active, true)
        mouseRelease(tile(body, 1), 50, 50)
        compare(names(editorSpy), [])
    }

    function test_import_row() {
        const body = open_body()
        const button = findChild(body, "import_button")
        const caption = findChild(body, "caption")
        compare(caption.text, "+  Import")
        compare([button.x, button.y, button.width, button.height], [8, 8, caption.implicitWidth + 32, 26])
        compare(button.color, Qt.color("transparent"))
        mouseMove(button, 10, 10)
        compare(button.color, Qt.color("#14FFFFFF"))
        mouseClick(button)
        mouseClick(button)
        compare(names(editorSpy), ["import_media", "import_media"])
        // Pressing inside and releasing outside imports nothing.
        mousePress(button, 10, 10)
        mouseMove(button, 10, 200, -1, Qt.LeftButton)
        mouseRelease(button, 10, 200)
        compare(editorSpy.count, 2)
    }
}
