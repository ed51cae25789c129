import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

// The frame every modal dialog shares: centring without clamping, the
// backdrop and card that keep presses from the editor beneath, and which
// dialogs a click beside the card closes.
TestCase {
    id: testCase

    name: "DialogFrame"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: errorComponent

        ErrorDialog {}
    }

    Component {
        id: removeComponent

        RemoveMediaDialog {}
    }

    Component {
        id: relinkComponent

        RelinkDialog {}
    }

    Component {
        id: settingsComponent

        SettingsDialog {}
    }

    // What lies beneath a dialog: counts every press that reaches it.
    Component {
        id: editorComponent

        MouseArea {
            property int presses: 0

            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: presses += 1
        }
    }

    function init() {
        EditorState.error_message = "Could not open trip.tarvane."
        AppState.remove_media_dialog_open = true
        AppState.relink_dialog_open = true
        AppState.settings_dialog_open = true
        TestGlobals.set(EditorState, "missing_media_count", 1)
    }

    function dialogs_data() {
        return [
            { tag: "error", component: errorComponent, card: 440, open: () => EditorState.error_message !== "" },
            { tag: "remove media", component: removeComponent, card: 440, open: () => AppState.remove_media_dialog_open,
              backdrop_closes: true },
            { tag: "relink", component: relinkComponent, card: 520, open: () => AppState.relink_dialog_open },
            { tag: "settings", component: settingsComponent, card: 560, open: () => AppState.settings_dialog_open },
        ]
    }

    function open_dialog(component, w, h) {
        const editor = createTemporaryObject(editorComponent, testCase)
        const dialog = createTemporaryObject(component, testCase, { width: w, height: h })
        verify(dialog !== null)
        return { editor: editor, dialog: dialog, card: findChild(dialog, "card") }
    }

    function test_centred_and_never_clamped_data() {
        const rows = []
        for (const d of dialogs_data()) {
            rows.push({ tag: d.tag + " in a large area", component: d.component, card: d.card, w: 1000, h: 700 })
            rows.push({ tag: d.tag + " in a small area", component: d.component, card: d.card, w: 300, h: 200 })
        }
        return rows
    }

    function test_centred_and_never_clamped(data) {
        const opened = open_dialog(data.component, data.w, data.h)
        const card = opened.card
        compare(card.width, data.card)
        compare(card.x, Math.fround((data.w - data.card) / 2))
        compare(card.y, Math.fround((data.h - card.height) / 2))
        compare(String(card.color), "#1a2030")
        compare(card.radius, 8)
        compare(String(card.border.color), "#14ffffff")
        compare(String(opened.dialog.color), "#a0000000")
        // Rows sit 24 in from every side of the card.
        const column = findChild(opened.dialog, "card_column")
        compare([column.x, column.y, column.width], [24, 24, data.card - 48])
        compare(card.height, column.height + 48)
    }

    function test_presses_stay_in_the_dialog_data() {
        return dialogs_data()
    }

    function test_presses_stay_in_the_dialog(data) {
        const opened = open_dialog(data.component, 1000, 700)
        // Beside the card, then on an empty spot of the card.
        mouseClick(opened.dialog, 10, 10)
        compare(opened.editor.presses, 0)
        compare(data.open(), !data.backdrop_closes)
        mouseClick(opened.card, opened.card.width / 2, 4)
        compare(opened.editor.presses, 0)
        compare(data.open(), !data.backdrop_closes)
    }

    function test_the_card_casts_its_shadow_data() {
        return dialogs_data()
    }

    function test_the_card_casts_its_shadow(data) {
        // Offscreen the tests draw with the software renderer, which cannot
        // blur: the shadow is still there, darkest by the card's lower edge.
        const opened = open_dialog(data.component, 1000, 700)
        const card = opened.card
        const shot = grabImage(opened.dialog)
        const bottom = card.y + card.height
        const middle = card.x + card.width / 2
        const below = shot.pixel(middle, bottom + 4)
        const further = shot.pixel(middle, bottom + 20)
        const away = shot.pixel(middle, bottom + 60)
        verify(below.r < further.r && further.r < away.r, `below ${below}, further ${further}, away ${away}`)
        // None to the card's sides beyond its spread.
        compare(String(shot.pixel(card.x - 40, card.y + card.height / 2)), String(away))
    }
}
