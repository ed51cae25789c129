import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "RelinkDialog"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: dialogComponent

        RelinkDialog {
            width: 1000
            height: 700
        }
    }

    Component {
        id: rowComponent

        RelinkRow {}
    }

    SignalSpy {
        id: editorSpy

        target: EditorState
        signalName: "invoked"
    }

    function media(id, missing, name, path) {
        return UiRecords.make_media({ id: id, name: name || "clip" + id + ".mp4",
                                      path: path === undefined ? "/footage/clip" + id + ".mp4" : path,
                                      missing: missing })
    }

    // Publishes a project whose media are `rows`, with the count of missing
    // ones, as the application does.
    function publish(rows) {
        TestModels.assign(EditorState.project.media, rows)
        TestGlobals.set(EditorState, "missing_media_count", rows.filter(r => r.missing).length)
    }

    function init() {
        publish([])
        AppState.relink_dialog_open = true
        editorSpy.clear()
    }

    function open_dialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog !== null)
        settle(dialog)
        return dialog
    }

    // Lets the card's layout catch up with wrapped texts and rows.
    function settle(dialog) {
        const column = findChild(dialog, "card_column")
        const items = [column, findChild(dialog, "list_area"), findChild(dialog, "button_row")]
        tryVerify(() => items.every(item => !isPolishScheduled(item)))
    }

    function shown_rows(dialog) {
        const list = findChild(dialog, "list_area")
        return Array.from(list.children).filter(r => r.shown === true)
    }

    function test_one_row_per_missing_item_data() {
        return [
            { tag: "two missing of three", rows: [[1, true], [2, false], [3, true]], shown: ["1", "3"] },
            { tag: "none missing", rows: [[1, false], [2, false]], shown: [] },
            { tag: "all missing", rows: [[4, true]], shown: ["4"] },
        ]
    }

    function test_one_row_per_missing_item(data) {
        publish(data.rows.map(r => media(String(r[0]), r[1])))
        const dialog = open_dialog()
        const list = findChild(dialog, "list_area")
        compare(list.height, 48 * data.shown.length)
        const rows = shown_rows(dialog)
        compare(rows.map(r => r.item.id), data.shown)
        // Shown rows follow one another without gaps.
        for (let i = 0; i < rows.length; ++i)
            compare(rows[i].y, 48 * i)
        // Explanation to buttons: the list and two spacings of 16.
        const explanation = findChild(dialog, "explanation_label")
        const buttons = findChild(dialog, "button_row")
        compare(buttons.y - (explanation.y + explanation.height), 32 + list.height)
        Screenshots.save(dialog, "Dialogs/relink_" + data.tag.replace(/[^A-Za-z0-9]+/g, "_"))
    }

    function test_relinked_rows_collapse_and_the_last_one_closes() {
        publish([media("1", true), media("2", true)])
        const dialog = open_dialog()
        const card = findChild(dialog, "card")
        const two_rows = card.height
        publish([media("1", false), media("2", true)])
        compare(shown_rows(dialog).map(r => r.item.id), ["2"])
        settle(dialog)
        compare(card.height, two_rows - 48)
        compare(card.y, Math.fround((700 - card.height) / 2))
        compare(AppState.relink_dialog_open, true)
        publish([media("1", false), media("2", false)])
        compare(AppState.relink_dialog_open, false)
    }

    function test_opened_with_nothing_missing_it_stays_and_folder_search_is_off() {
        const dialog = open_dialog()
        const folder = findChild(dialog, "locate_folder_button")
        compare(folder.opacity, 0.35)
        mouseMove(folder, 5, 5)
        compare(String(findChild(folder, "button_face").color), "#00000000")
        mouseClick(folder)
        compare(editorSpy.count, 0)
        compare(AppState.relink_dialog_open, true)
    }

    function test_buttons() {
        publish([media("1", true)])
        const dialog = open_dialog()
        const card = findChild(dialog, "card")
        const folder = findChild(dialog, "locate_folder_button")
        const later = findChild(dialog, "later_button")
        compare(folder.mapToItem(card, 0, 0).x, 24)
        compare(later.mapToItem(card, 0, 0).x + later.width, 520 - 24)
        compare(folder.opacity, 1)
        mouseClick(folder)
        compare(editorSpy.count, 1)
        compare(editorSpy.signalArguments[0][0], "relink_from_folder")
        compare(AppState.relink_dialog_open, true)
        const face = findChild(later, "button_face")
        mouseMove(later, 5, 5)
        compare(String(face.color), "#14ffffff")
        mouseClick(later)
        compare(AppState.relink_dialog_open, false)
    }

    function test_row_data() {
        return [
            { tag: "name and path", name: "beach.mp4", path: "/footage/beach.mp4" },
            { tag: "no path", name: "Media 4", path: "" },
            { tag: "long texts are cut", name: "a_very_long_name_".repeat(20) + ".mp4", path: "/x".repeat(200) },
            { tag: "markup stays text", name: "<b>x</b>.mp4", path: "/<i>y</i>" },
        ]
    }

    function test_row(data) {
        const row = createTemporaryObject(rowComponent, testCase, { item: media("4", true, data.name, data.path) })
        compare([row.width, row.height], [472, 48])
        const name = findChild(row, "name_label")
        const path = findChild(row, "path_label")
        const button = findChild(row, "locate_button")
        compare([name.text, path.text], [data.name, data.path])
        compare([name.textFormat, path.textFormat], [Text.PlainText, Text.PlainText])
        compare([name.elide, path.elide, name.wrapMode], [Text.ElideRight, Text.ElideRight, Text.NoWrap])
        compare(String(path.color), "#5c6578")
        // The button keeps its width at the right edge, centred in the row.
        compare(button.width, Math.ceil(findChild(button, "caption_label").implicitWidth) + 32)
        compare(button.x + button.width, 472)
        compare(button.y, 11)
        compare(name.width, 472 - 8 - button.width)
        // The two lines, 2 apart, are centred together.
        compare(path.y - (name.y + name.height), 2)
        fuzzyCompare(name.mapToItem(row, 0, 0).y + (name.height + 2 + path.height) / 2, 24, 1)
        mouseClick(button)
        mouseClick(button)
        compare(editorSpy.count, 2)
        compare(editorSpy.signalArguments[1][0], "relink_file")
        compare(editorSpy.signalArguments[1][1], ["4"])
    }

    function test_a_row_that_is_not_missing_is_empty_and_takes_no_clicks() {
        const row = createTemporaryObject(rowComponent, testCase, { item: media("4", false) })
        compare(row.height, 0)
        compare(row.visible, false)
        mouseClick(testCase, row.x + 460, row.y + 24)
        compare(editorSpy.count, 0)
    }
}
