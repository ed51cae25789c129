import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "RemoveMediaDialog"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: dialogComponent

        RemoveMediaDialog {
            width: 1000
            height: 700
        }
    }

    SignalSpy {
        id: editorSpy

        target: EditorState
        signalName: "invoked"
    }

    function init() {
        AppState.remove_media_id = "7"
        AppState.remove_media_name = "beach.mp4"
        AppState.remove_media_clip_count = 2
        AppState.remove_media_dialog_open = true
        editorSpy.clear()
    }

    function open_dialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog !== null)
        return dialog
    }

    function test_message_data() {
        return [
            { tag: "one clip", name: "beach.mp4", count: 1,
              text: "\u201Cbeach.mp4\u201D is used by 1 clip on the timeline. Removing it from the library deletes that clip too. You can undo this." },
            { tag: "three clips", name: "beach.mp4", count: 3,
              text: "\u201Cbeach.mp4\u201D is used by 3 clips on the timeline. Removing it from the library deletes those clips too. You can undo this." },
            { tag: "no group separator", name: "a", count: 1000,
              text: "\u201Ca\u201D is used by 1000 clips on the timeline. Removing it from the library deletes those clips too. You can undo this." },
            { tag: "zero", name: "a", count: 0,
              text: "\u201Ca\u201D is used by 0 clips on the timeline. Removing it from the library deletes those clips too. You can undo this." },
            { tag: "empty name", name: "", count: 2,
              text: "\u201C\u201D is used by 2 clips on the timeline. Removing it from the library deletes those clips too. You can undo this." },
        ]
    }

    function test_message(data) {
        const dialog = open_dialog()
        // The message follows the pending item while the dialog is open.
        AppState.remove_media_name = data.name
        AppState.remove_media_clip_count = data.count
        const message = findChild(dialog, "message_label")
        compare(message.text, data.text)
        compare(message.textFormat, Text.PlainText)
        compare(message.width, 392)
        Screenshots.save(dialog, "Dialogs/remove_media_" + data.tag.replace(/[^A-Za-z0-9]+/g, "_"))
    }

    function test_delete_anyway_passes_the_id_of_the_moment_and_closes() {
        const dialog = open_dialog()
        AppState.remove_media_id = "12"
        mouseClick(findChild(dialog, "delete_button"))
        compare(editorSpy.count, 1)
        compare(editorSpy.signalArguments[0][0], "delete_media")
        compare(editorSpy.signalArguments[0][1], ["12", true])
        compare(AppState.remove_media_dialog_open, false)
        // The pending item stays for the next removal to overwrite.
        compare(AppState.remove_media_name, "beach.mp4")
    }

    function test_cancel_and_the_backdrop_close_without_removing_data() {
        return [
            { tag: "cancel", on_cancel: true },
            { tag: "backdrop", on_cancel: false },
        ]
    }

    function test_cancel_and_the_backdrop_close_without_removing(data) {
        const dialog = open_dialog()
        if (data.on_cancel)
            mouseClick(findChild(dialog, "cancel_button"))
        else
            mouseClick(dialog, 5, 5)
        compare(AppState.remove_media_dialog_open, false)
        compare(editorSpy.count, 0)
    }

    function test_buttons_sit_at_the_right_end() {
        const dialog = open_dialog()
        const card = findChild(dialog, "card")
        const cancel = findChild(dialog, "cancel_button")
        const remove = findChild(dialog, "delete_button")
        const remove_x = remove.mapToItem(card, 0, 0).x
        compare(remove_x + remove.width, 440 - 24)
        compare(cancel.mapToItem(card, 0, 0).x + cancel.width, remove_x - 8)
        const face = findChild(remove, "button_face")
        compare(String(face.color), "#c83a3a")
        compare(String(findChild(remove, "caption_label").color), "#ffffff")
        mouseMove(remove, 5, 5)
        compare(String(face.color), "#d6453f")
        const cancel_face = findChild(cancel, "button_face")
        compare(String(cancel_face.border.color), "#22ffffff")
        compare(String(cancel_face.color), "#00000000")
        mouseMove(cancel, 5, 5)
        compare(String(cancel_face.color), "#14ffffff")
    }
}
