import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "SettingsDialog"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: dialogComponent

        SettingsDialog {
            width: 1000
            height: 700
        }
    }

    function init() {
        AppState.settings_dialog_open = true
    }

    function open_dialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog !== null)
        return dialog
    }

    function test_layout() {
        const dialog = open_dialog()
        const card = findChild(dialog, "card")
        compare([card.width, card.height], [560, 420])
        compare([card.x, card.y], [220, 140])
        compare(findChild(dialog, "title_label").text, "Settings")
        const close = findChild(dialog, "close_button")
        compare(close.mapToItem(card, 0, 0).x, 24 + 486)
        const body = findChild(dialog, "body_row")
        compare([body.mapToItem(card, 0, 0).y, body.height], [66, 288])
        const text = findChild(dialog, "body_text")
        compare(text.text, "Settings UI coming soon.")
        compare(String(text.color), "#5c6578")
        fuzzyCompare(text.x, (512 - text.width) / 2, 0.5)
        const footer = findChild(dialog, "footer_row")
        compare(footer.mapToItem(card, 0, 0).y, 370)
        const done = findChild(dialog, "done_button")
        compare(done.x + done.width, 512)
        Screenshots.save(dialog, "Dialogs/settings")
    }

    function test_close_paths_data() {
        return [
            { tag: "close glyph", button: "close_touch" },
            { tag: "done", button: "done_button" },
        ]
    }

    function test_close_paths(data) {
        const dialog = open_dialog()
        mouseClick(findChild(dialog, data.button))
        compare(AppState.settings_dialog_open, false)
    }

    function test_hover() {
        const dialog = open_dialog()
        const face = findChild(dialog, "close_face")
        compare(String(face.color), "#00000000")
        mouseMove(findChild(dialog, "close_touch"), 5, 5)
        compare(String(face.color), "#14ffffff")
        const done = findChild(findChild(dialog, "done_button"), "button_face")
        mouseMove(done, 5, 5)
        compare(String(done.color), "#e6b422")
        compare(String(face.color), "#00000000")
    }
}
