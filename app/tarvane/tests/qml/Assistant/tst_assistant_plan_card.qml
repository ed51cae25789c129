import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "AssistantPlanCard"
    width: 400
    height: 500
    when: windowShown
    visible: true

    Component {
        id: cardComponent

        AssistantPlanCard { width: 350 }
    }

    Component {
        id: textMetrics

        TextLabel {}
    }

    SignalSpy {
        id: assistantSpy

        target: AssistantState
        signalName: "invoked"
    }

    function init() {
        AssistantFixture.reset()
        assistantSpy.clear()
    }

    function make(edits) {
        AssistantFixture.set_plan(edits, true)
        const card = createTemporaryObject(cardComponent, testCase)
        verify(card !== null)
        return card
    }

    // The plan's rows, top to bottom.
    function rows(card) {
        const column = card.children[0]
        let out = []
        for (let i = 0; i < column.children.length; ++i)
            if (column.children[i].summary !== undefined)
                out.push(column.children[i])
        return out
    }

    function test_count_data() {
        return [
            { tag: "none", edits: [], text: "0 planned edits" },
            { tag: "one", edits: ["Add marker"], text: "1 planned edit" },
            { tag: "two", edits: ["Add marker", "Trim clip 3"], text: "2 planned edits" },
            { tag: "twelve", edits: Array.from({ length: 12 }, (_, i) => "Edit " + i), text: "12 planned edits" },
        ]
    }

    function test_count(data) {
        const card = make(data.edits)
        compare(findChild(card, "count_label").text, data.text)
        const shown = rows(card)
        compare(shown.length, data.edits.length)
        for (let i = 0; i < shown.length; ++i)
            compare(shown[i].text, "\u2022 " + data.edits[i])
    }

    function test_layout() {
        const card = make(["Add text track \"Titles\"", ""])
        const count = findChild(card, "count_label")
        const shown = rows(card)
        const buttons = findChild(card, "button_row")
        compare(card.color, Qt.color("#151A26"))
        compare(card.border.color, Qt.color("#45D4A017"))
        compare(count.mapToItem(card, 0, 0).x, 10)
        compare(count.mapToItem(card, 0, 0).y, 10)
        compare(count.width, 330)
        compare(shown[0].y, count.y + count.height + 8)
        compare(shown[1].text, "\u2022 ")
        compare(shown[1].y, shown[0].y + shown[0].height + 8)
        compare(buttons.y, shown[1].y + shown[1].height + 8)
        compare(buttons.height, 26)
        compare(card.implicitHeight, buttons.y + 26 + 20)
        const apply = findChild(card, "apply_button")
        const discard = findChild(card, "discard_button")
        compare(apply.x, 0)
        compare(discard.x, apply.width + 8)
        const label = createTemporaryObject(textMetrics, testCase, { text: "Apply" })
        label.font.pixelSize = 12
        label.font.weight = 500
        compare(apply.width, label.implicitWidth + 32)
    }

    function test_a_long_summary_wraps_and_grows_the_card() {
        const card = make(["Short"])
        const before = card.implicitHeight
        AssistantFixture.set_plan(["Move clip 12 from the second video track to the first one, after the title, and ripple the rest"], true)
        const row = rows(card)[0]
        compare(row.width, 330)
        verify(row.lineCount > 1)
        tryVerify(() => card.implicitHeight > before)
    }

    function test_buttons_forward_each_click_and_change_nothing() {
        const card = make(["Add marker"])
        const apply = findChild(card, "apply_button")
        const discard = findChild(card, "discard_button")
        mouseClick(apply)
        mouseClick(apply)
        mouseClick(discard)
        compare(assistantSpy.count, 3)
        compare(assistantSpy.signalArguments[0][0], "apply_plan")
        compare(assistantSpy.signalArguments[1][0], "apply_plan")
        compare(assistantSpy.signalArguments[2][0], "discard_plan")
        compare(rows(card).length, 1)
    }

    function test_hover_looks() {
        const card = make(["Add marker"])
        const apply = findChild(card, "apply_button")
        const discard = findChild(card, "discard_button")
        compare(findChild(apply, "frame").color, Qt.color("#D4A017"))
        mouseMove(apply)
        compare(findChild(apply, "frame").color, Qt.color("#E6B422"))
        compare(findChild(discard, "frame").color, Qt.color("transparent"))
        mouseMove(discard)
        compare(findChild(apply, "frame").color, Qt.color("#D4A017"))
        compare(findChild(discard, "frame").color, Qt.color("#14FFFFFF"))
        compare(findChild(discard, "frame").border.color, Qt.color("#22FFFFFF"))
    }
}
