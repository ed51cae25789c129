import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "ErrorDialog"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: dialogComponent

        ErrorDialog {
            width: 1000
            height: 700
        }
    }

    function init() {
        EditorState.error_message = "Could not open trip.tarvane: the file is damaged."
    }

    function open_dialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog !== null)
        return dialog
    }

    function test_shows_the_published_text_as_it_is_data() {
        return [
            { tag: "a sentence", text: "Could not save the project." },
            { tag: "markup stays text", text: "<b>bold</b> &amp; <img src=x>" },
            { tag: "only spaces", text: "   " },
        ]
    }

    function test_shows_the_published_text_as_it_is(data) {
        const dialog = open_dialog()
        EditorState.error_message = data.text
        const message = findChild(dialog, "message_label")
        compare(message.text, data.text)
        compare(message.textFormat, Text.PlainText)
        compare(findChild(dialog, "title_label").text, "Something went wrong")
    }

    function test_a_notice_keeps_its_title_until_a_failure_replaces_it() {
        const dialog = open_dialog()
        const title = findChild(dialog, "title_label")
        EditorState.error_message = "1 clip uses more of \u201cclip\u201d than the 4.0 s of clip2.mp4"
        TestGlobals.set(EditorState, "notice_title", "Media relinked")
        compare(title.text, "Media relinked")
        EditorState.error_message = "Couldn't save the project."
        compare(EditorState.notice_title, "")
        compare(title.text, "Something went wrong")
    }

    function test_a_newer_failure_replaces_the_text_and_one_ok_closes() {
        const dialog = open_dialog()
        EditorState.error_message = "Second failure."
        compare(findChild(dialog, "message_label").text, "Second failure.")
        mouseClick(findChild(dialog, "ok_button"))
        compare(EditorState.error_message, "")
    }

    function test_a_long_text_wraps_and_grows_the_card() {
        const dialog = open_dialog()
        const card = findChild(dialog, "card")
        const message = findChild(dialog, "message_label")
        const one_line = card.height
        EditorState.error_message = "A very long failure text that goes on. ".repeat(40)
        verify(message.lineCount > 1)
        compare(message.width, 392)
        const title = findChild(dialog, "title_label")
        // The layout catches up at the next polish.
        tryVerify(() => Math.abs(card.height - (24 + title.height + 16 + message.implicitHeight + 16 + 26 + 24)) < 0.01)
        verify(card.height > one_line)
        compare(card.y, Math.fround((700 - card.height) / 2))
        Screenshots.save(dialog, "Dialogs/error_long_text")
    }

    function test_ok_button_look() {
        const dialog = open_dialog()
        const button = findChild(dialog, "ok_button")
        const face = findChild(button, "button_face")
        const caption = findChild(button, "caption_label")
        compare(button.width, Math.ceil(caption.implicitWidth) + 32)
        compare(button.height, 26)
        // At the right end of the 392-wide row.
        compare(button.mapToItem(findChild(dialog, "card"), 0, 0).x + button.width, 440 - 24)
        compare(String(face.color), "#d4a017")
        compare(String(caption.color), "#0d0f14")
        mouseMove(button, 5, 5)
        compare(String(face.color), "#e6b422")
        mouseMove(dialog, 5, 5)
        compare(String(face.color), "#d4a017")
    }
}
