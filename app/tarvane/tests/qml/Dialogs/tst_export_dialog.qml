import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "ExportDialog"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: dialogComponent

        ExportDialog {
            width: 1000
            height: 800
        }
    }

    SignalSpy {
        id: exportSpy

        target: ExportState
        signalName: "invoked"
    }

    readonly property var buttons: ["ExportCancelButton", "ExportStartButton", "ExportAbortButton",
                                    "ExportOpenButton", "ExportDoneButton"]

    // Sets the job's state as the application's posts do: all together.
    function post(exporting, done, failed, frames_done, frames_total, progress, text) {
        ExportState.exporting = exporting
        ExportState.export_done = done
        ExportState.export_failed = failed
        ExportState.frames_done = frames_done
        ExportState.frames_total = frames_total
        ExportState.progress = progress
        ExportState.status_text = text
    }

    function init() {
        post(false, false, false, 0, 0, 0, "")
        TestGlobals.set(ExportState, "destination", "/home/me/Movies/untitled.mp4")
        ExportState.write_captions = false
        AppState.export_dialog_open = true
        exportSpy.clear()
    }

    function open_dialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog !== null)
        settle(dialog)
        return dialog
    }

    // Lets the card's layouts catch up with the children that came or went.
    function settle(dialog) {
        const layouts = [findChild(dialog, "card_column"), findChild(dialog, "button_row"),
                         findChild(dialog, "destination_row"), findChild(dialog, "progress_slot")]
        tryVerify(() => layouts.every(l => !isPolishScheduled(l)
                                      && (l.item === undefined || l.item === null || !isPolishScheduled(l.item))))
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    function present_buttons(dialog) {
        return testCase.buttons.filter(name => child(dialog, name).item !== null)
    }

    function test_phases_data() {
        return [
            { tag: "ready", state: [false, false, false], idle: true, progress: false, status: false,
              buttons: ["ExportCancelButton", "ExportStartButton"] },
            { tag: "exporting", state: [true, false, false], idle: false, progress: true, status: false,
              buttons: ["ExportAbortButton"] },
            { tag: "succeeded", state: [false, true, false], idle: false, progress: false, status: true,
              buttons: ["ExportOpenButton", "ExportDoneButton"] },
            { tag: "failed", state: [false, false, true], idle: false, progress: false, status: true,
              buttons: ["ExportDoneButton"] },
        ]
    }

    function test_phases(data) {
        const dialog = open_dialog()
        post(data.state[0], data.state[1], data.state[2], 0, 0, 0, data.status ? "Export cancelled" : "")
        settle(dialog)
        compare(dialog.idle, data.idle)
        compare(child(dialog, "progress_slot").item !== null, data.progress)
        compare(child(dialog, "status_slot").item !== null, data.status)
        compare(present_buttons(dialog), data.buttons)
        Screenshots.save(dialog, "Dialogs/export_" + data.tag.replace(/[^A-Za-z0-9]+/g, "_"))
        // Buttons are packed against the right edge in their order.
        const card = child(dialog, "card")
        let right = 480 - 24
        for (const name of data.buttons.slice().reverse()) {
            const button = child(dialog, name)
            compare(button.mapToItem(card, 0, 0).x + button.width, right)
            right -= button.width + 8
        }
        const close = child(dialog, "close_button")
        const browse = child(dialog, "browse_button")
        compare(close.opacity, data.idle ? 1 : 0.3)
        compare(browse.opacity, data.idle ? 1 : 0.35)
        for (const name of ["resolution_dropdown", "frame_rate_dropdown", "quality_dropdown"])
            compare(child(dialog, name).enabled, data.idle)
        // Disabled controls show no hover and ignore clicks.
        mouseMove(child(dialog, "close_touch"), 5, 5)
        compare(String(child(dialog, "close_face").color), data.idle ? "#14ffffff" : "#00000000")
        mouseClick(browse)
        mouseClick(child(dialog, "close_touch"))
        compare(exportSpy.count, data.idle ? 1 : 0)
        compare(AppState.export_dialog_open, !data.idle)
    }

    function test_start_passes_the_values_of_the_choices_data() {
        return [
            { tag: "untouched", picks: [0, 0, 0], args: [0, 0, 18] },
            { tag: "4K, 60 fps, low", picks: [1, 5, 2], args: [2160, 60, 28] },
            { tag: "1080p, 25 fps, medium", picks: [3, 2, 1], args: [1080, 25, 23] },
            { tag: "480p, 24 fps", picks: [5, 1, 0], args: [480, 24, 18] },
        ]
    }

    function test_start_passes_the_values_of_the_choices(data) {
        const dialog = open_dialog()
        child(dialog, "resolution_dropdown").current_index = data.picks[0]
        child(dialog, "frame_rate_dropdown").current_index = data.picks[1]
        child(dialog, "quality_dropdown").current_index = data.picks[2]
        // The destination is read at the click.
        TestGlobals.set(ExportState, "destination", "/tmp/out.mp4")
        mouseClick(child(dialog, "ExportStartButton").item)
        compare(exportSpy.count, 1)
        compare(exportSpy.signalArguments[0][0], "start_export")
        compare(exportSpy.signalArguments[0][1], ["/tmp/out.mp4"].concat(data.args))
        // Nothing changes until the application reports the job.
        compare(dialog.idle, true)
        compare(AppState.export_dialog_open, true)
    }

    // The captions box is the dialog's choice of an SRT beside the video,
    // read when the export starts; it stays as it is while a job runs.
    function test_the_captions_box() {
        const dialog = open_dialog()
        const box = child(dialog, "captions_box")
        compare(box.enabled, true)
        mouseClick(box)
        compare(ExportState.write_captions, true)
        mouseClick(box)
        compare(ExportState.write_captions, false)
        mouseClick(box)
        post(true, false, false, 1, 10, 0.1, "")
        settle(dialog)
        compare(box.enabled, false)
        mouseClick(box)
        compare(ExportState.write_captions, true)
    }

    function test_option_lists_and_rows() {
        const dialog = open_dialog()
        const lists = [
            ["resolution_dropdown", ["Original (canvas)", "2160p (4K)", "1440p", "1080p", "720p", "480p"]],
            ["frame_rate_dropdown", ["Timeline (project)", "24 fps", "25 fps", "30 fps", "50 fps", "60 fps"]],
            ["quality_dropdown", ["High (CRF 18)", "Medium (CRF 23)", "Low (CRF 28)"]],
        ]
        for (const [name, options] of lists) {
            const dropdown = child(dialog, name)
            compare(dropdown.model, options)
            compare(dropdown.current_index, 0)
            compare(dropdown.current_value, options[0])
            compare([dropdown.x, dropdown.width], [104, 328])
            verify(dropdown.height >= 32)
        }
        const field = child(dialog, "path_field")
        const browse = child(dialog, "browse_button")
        compare(field.x, 104)
        compare(field.width, 432 - 104 - 8 - browse.width)
        compare(browse.width, Math.ceil(child(browse, "caption_label").implicitWidth) + 32)
        compare(child(dialog, "path_label").width, field.width)
    }

    // The path is chosen with Browse… alone: the row shows it as text, with
    // no box that looks as if it took a typed path.
    function test_the_destination_reads_as_text_not_as_a_field() {
        const dialog = open_dialog()
        TestGlobals.set(ExportState, "destination", "/home/me/Movies/trip.mp4")
        const field = child(dialog, "path_field")
        verify(field.border === undefined && field.color === undefined, "the path sits in a box")
        compare(child(dialog, "path_label").x, 0)
        mouseClick(field)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_X)
        compare(ExportState.destination, "/home/me/Movies/trip.mp4")
    }

    function test_destination_data() {
        return [
            { tag: "a path", destination: "/home/me/Movies/trip.mp4", text: "/home/me/Movies/trip.mp4", color: "#eef0f4",
              export_enabled: true },
            { tag: "none", destination: "", text: "Choose a destination\u2026", color: "#5c6578", export_enabled: false },
        ]
    }

    function test_destination(data) {
        const dialog = open_dialog()
        TestGlobals.set(ExportState, "destination", data.destination)
        const label = child(dialog, "path_label")
        compare(label.text, data.text)
        compare(String(label.color), data.color)
        compare(label.elide, Text.ElideRight)
        const start = child(dialog, "ExportStartButton").item
        compare(start.opacity, data.export_enabled ? 1 : 0.35)
        mouseMove(start, 5, 5)
        compare(String(child(start, "button_face").color), data.export_enabled ? "#e6b422" : "#d4a017")
        mouseClick(start)
        compare(exportSpy.count, data.export_enabled ? 1 : 0)
    }

    function test_opening_resets_a_finished_job_but_shows_a_running_one_data() {
        return [
            { tag: "after a success", state: [false, true, false], reset: true },
            { tag: "after a failure", state: [false, false, true], reset: true },
            { tag: "while a job runs", state: [true, false, false], reset: false },
        ]
    }

    function test_opening_resets_a_finished_job_but_shows_a_running_one(data) {
        post(data.state[0], data.state[1], data.state[2], 30, 120, 0.25, data.state[0] ? "" : "Saved")
        const dialog = open_dialog()
        compare(ExportState.frames_done, data.reset ? 0 : 30)
        compare(dialog.idle, data.reset)
        compare(child(dialog, "progress_slot").item !== null, !data.reset)
        compare(ExportState.destination, "/home/me/Movies/untitled.mp4")
    }

    function test_the_buttons_of_each_phase() {
        const dialog = open_dialog()
        post(true, false, false, 0, 0, 0, "")
        settle(dialog)
        mouseClick(child(dialog, "ExportAbortButton").item)
        compare(exportSpy.signalArguments[0][0], "cancel_export")
        compare(AppState.export_dialog_open, true)
        post(false, true, false, 120, 120, 1, "Saved 1920\u00D71080, 120 frames to /tmp/out.mp4")
        settle(dialog)
        const open = child(dialog, "ExportOpenButton").item
        mouseClick(open)
        mouseClick(open)
        compare(exportSpy.count, 3)
        compare(exportSpy.signalArguments[2][0], "reveal_export")
        const done = child(dialog, "ExportDoneButton").item
        compare(done.text, "Done")
        mouseClick(done)
        compare(AppState.export_dialog_open, false)
        compare([ExportState.export_done, ExportState.frames_done, ExportState.status_text], [false, 0, ""])
        compare(ExportState.destination, "/home/me/Movies/untitled.mp4")
    }

    function test_close_after_a_failure() {
        const dialog = open_dialog()
        post(false, false, true, 0, 0, 0, "Export failed: disk full")
        settle(dialog)
        const close = child(dialog, "ExportDoneButton").item
        compare(close.text, "Close")
        compare(close.width, Math.ceil(child(close, "caption_label").implicitWidth) + 32)
        mouseClick(close)
        compare(AppState.export_dialog_open, false)
        compare(ExportState.export_failed, false)
    }

    function test_cancel_closes_the_ready_dialog() {
        const dialog = open_dialog()
        mouseClick(child(dialog, "ExportCancelButton").item)
        compare(AppState.export_dialog_open, false)
        compare(exportSpy.count, 0)
    }

    function test_progress_data() {
        return [
            { tag: "before the first frame", progress: 0, done: 0, total: 0, text: "0%  \u00B7  0 / 0 frames", fill: 0 },
            { tag: "50 of 120", progress: 50 / 120, done: 50, total: 120, text: "42%  \u00B7  50 / 120 frames",
              fill: 432 * Math.fround(50 / 120) },
            { tag: "0.004", progress: 0.004, done: 1, total: 250, text: "0%  \u00B7  1 / 250 frames", fill: 432 * Math.fround(0.004) },
            { tag: "0.006", progress: 0.006, done: 1, total: 250, text: "1%  \u00B7  1 / 250 frames", fill: 432 * Math.fround(0.006) },
            { tag: "0.005 stored below one half", progress: 0.005, done: 1, total: 200, text: "0%  \u00B7  1 / 200 frames",
              fill: 432 * Math.fround(0.005) },
            { tag: "0.125 rounds away from zero", progress: 0.125, done: 1, total: 8, text: "13%  \u00B7  1 / 8 frames", fill: 54 },
            { tag: "0.995", progress: 0.995, done: 199, total: 200, text: "100%  \u00B7  199 / 200 frames",
              fill: 432 * Math.fround(0.995) },
            { tag: "finished", progress: 1, done: 200, total: 200, text: "100%  \u00B7  200 / 200 frames", fill: 432 },
            { tag: "above 1", progress: 1.5, done: 1, total: 1, text: "100%  \u00B7  1 / 1 frames", fill: 432 },
            { tag: "below 0", progress: -0.5, done: 0, total: 1, text: "0%  \u00B7  0 / 1 frames", fill: 0 },
        ]
    }

    function test_progress(data) {
        const dialog = open_dialog()
        const card = child(dialog, "card")
        const ready_height = card.height
        post(true, false, false, data.done, data.total, data.progress, "")
        settle(dialog)
        const progress = child(dialog, "progress_slot").item
        compare(child(progress, "progress_label").text, data.text)
        compare(child(progress, "track").width, 432)
        compare(child(progress, "track").height, 6)
        fuzzyCompare(child(progress, "fill").width, data.fill, 0.001)
        // The block sits between the Quality row and the buttons; the card
        // grows by its height and one spacing and stays centred.
        compare(card.height, ready_height + progress.height + 16)
        compare(progress.height, 14 + child(progress, "progress_label").height)
        compare(card.y, Math.fround((800 - card.height) / 2))
        Screenshots.save(dialog, "Dialogs/export_progress_" + data.tag.replace(/[^A-Za-z0-9]+/g, "_"))
    }

    function test_status_line_data() {
        return [
            { tag: "saved", state: [false, true, false], text: "Saved 1920\u00D71080, 120 frames to /tmp/out.mp4", color: "#d4a017" },
            { tag: "cancelled", state: [false, false, true], text: "Export cancelled", color: "#ff6b6b" },
            { tag: "failed", state: [false, false, true], text: "Export failed: disk full", color: "#ff6b6b" },
            { tag: "did not start", state: [false, false, true], text: "Export failed to start: no thread", color: "#ff6b6b" },
            { tag: "long path wraps", state: [false, true, false],
              text: "Saved 1920\u00D71080, 120 frames to /" + "very_long_folder_name/".repeat(12) + "out.mp4", color: "#d4a017" },
        ]
    }

    function test_status_line(data) {
        const dialog = open_dialog()
        post(data.state[0], data.state[1], data.state[2], 0, 0, 0, data.text)
        settle(dialog)
        const line = child(dialog, "status_slot").item
        compare(line.text, data.text)
        compare(String(line.color), data.color)
        compare(line.width, 432)
        compare(line.wrapMode, Text.WordWrap)
        compare(line.textFormat, Text.PlainText)
        compare(line.height, line.implicitHeight)
    }
}
