import QtQuick
import QtTest
import Tarvane

TestCase {
    id: testCase

    name: "ChatMessage"
    width: 400
    height: 300
    when: windowShown
    visible: true

    Component {
        id: messageComponent

        ChatMessage { width: 300 }
    }

    Component {
        id: textMetrics

        TextLabel {}
    }

    function make(kind, text) {
        const message = createTemporaryObject(messageComponent, testCase, { entry: { kind: kind, text: text } })
        verify(message !== null)
        return message
    }

    function body(message) {
        const names = ["ChatMessageUser", "ChatMessageAssistant", "ChatMessageAction",
                       "ChatMessageStatus", "ChatMessageApplied", "ChatMessageError"]
        let shown = []
        for (const n of names) {
            const found = findChild(message, n)
            if (found !== null)
                shown.push(found)
        }
        return shown
    }

    // Natural one-line width of a text at a given size, as TextLabel lays it out.
    function natural_width(text, size, weight) {
        const label = createTemporaryObject(textMetrics, testCase, { text: text })
        label.font.pixelSize = size
        label.font.weight = weight
        return label.implicitWidth
    }

    function test_kind_selects_one_body_data() {
        return [
            { tag: "user", kind: "user", body: "ChatMessageUser" },
            { tag: "assistant", kind: "assistant", body: "ChatMessageAssistant" },
            { tag: "action", kind: "action", body: "ChatMessageAction" },
            { tag: "status", kind: "status", body: "ChatMessageStatus" },
            { tag: "applied", kind: "applied", body: "ChatMessageApplied" },
            { tag: "error", kind: "error", body: "ChatMessageError" },
            { tag: "upper case", kind: "USER", body: "" },
            { tag: "capitalised", kind: "User", body: "" },
            { tag: "trailing blank", kind: "user ", body: "" },
            { tag: "empty", kind: "", body: "" },
        ]
    }

    function test_kind_selects_one_body(data) {
        const message = make(data.kind, "Hello")
        const shown = body(message)
        if (data.body === "") {
            compare(shown.length, 0)
            compare(message.implicitHeight, 8)
        } else {
            compare(shown.length, 1)
            compare(shown[0].objectName, data.body)
            compare(shown[0].mapToItem(message, 0, 0).y, 4)
            compare(message.implicitHeight, shown[0].height + 8)
        }
    }

    function test_user_bubble_hugs_a_short_text_against_the_right_edge_data() {
        return [
            { tag: "one word", text: "Hi" },
            // Line breaks of the prompt: the bubble hugs the widest line.
            { tag: "short lines", text: "Trim it\nthen fade it out" },
        ]
    }

    function test_user_bubble_hugs_a_short_text_against_the_right_edge(data) {
        const message = make("user", data.text)
        const bubble = findChild(message, "bubble")
        const width = natural_width(data.text, 13, 400)
        verify(width + 20 < 300)
        compare(bubble.width, width + 20)
        compare(bubble.x, 300 - bubble.width)
        compare(bubble.color, Qt.color("#12161F"))
        compare(bubble.radius, 6)
        const label = bubble.children[0]
        compare(label.x, 10)
        compare(label.y, 8)
        compare(bubble.height, label.implicitHeight + 16)
        compare(message.implicitHeight, label.implicitHeight + 24)
    }

    function test_user_bubble_wraps_a_long_text_at_the_full_width() {
        const text = "Trim the selected clip to four seconds and add a title that says INTRO at the start"
        const message = make("user", text)
        const bubble = findChild(message, "bubble")
        compare(bubble.width, 300)
        compare(bubble.x, 0)
        const label = bubble.children[0]
        compare(label.width, 280)
        verify(label.lineCount > 1)
    }

    function test_small_rows_share_one_font_and_differ_in_colour_and_indent_data() {
        return [
            { tag: "action", kind: "action", color: "#9AA3B5", x: 10 },
            { tag: "status", kind: "status", color: "#5C6578", x: 0 },
            { tag: "error", kind: "error", color: "#FF6B6B", x: 0 },
            { tag: "assistant", kind: "assistant", color: "#9AA3B5", x: 0, size: 13 },
        ]
    }

    function test_small_rows_share_one_font_and_differ_in_colour_and_indent(data) {
        const text = "Moved clip 3 to 00:00:04:00 on the second video track, after the title and before the music"
        const message = make(data.kind, text)
        const shown = body(message)[0]
        const label = data.kind === "action" ? shown.children[1] : shown
        compare(label.color, Qt.color(data.color))
        compare(label.font.pixelSize, data.size || 11)
        compare(label.textFormat, Text.PlainText)
        compare(label.mapToItem(message, 0, 0).x, data.x)
        compare(label.width, 300 - data.x)
        verify(label.lineCount > 1)
        compare(shown.height, label.implicitHeight)
        if (data.kind === "action") {
            const bar = findChild(message, "accent_bar")
            compare(bar.width, 2)
            compare(bar.height, label.implicitHeight)
            compare(bar.color, Qt.color("#D4A017"))
        }
    }

    function test_markup_is_shown_as_typed() {
        const message = make("assistant", "**bold** <b>tag</b> # heading")
        const label = body(message)[0]
        compare(label.text, "**bold** <b>tag</b> # heading")
        compare(label.textFormat, Text.PlainText)
    }

    // Only the applied body has an Undo button; no other body is asked for one.
    function test_rows_of_every_kind_load_without_a_warning_data() {
        return [
            { tag: "user", kind: "user" },
            { tag: "assistant", kind: "assistant" },
            { tag: "action", kind: "action" },
            { tag: "status", kind: "status" },
            { tag: "applied", kind: "applied" },
            { tag: "error", kind: "error" },
        ]
    }

    function test_rows_of_every_kind_load_without_a_warning(data) {
        failOnWarning(/undoable/)
        const message = make(data.kind, "Some text")
        message.undoable = true
        message.entry = { kind: data.kind === "status" ? "error" : "status", text: "Other text" }
        tryVerify(() => body(message).length === 1)
    }

    function test_applied_row_puts_undo_right_after_its_text() {
        const message = make("applied", "Applied 2 edits as one undo step.")
        const applied = body(message)[0]
        const undo = findChild(message, "ChatMessageUndoButton")
        compare(undo.item, null)
        const one_line = applied.implicitHeight

        message.undoable = true
        verify(undo.item !== null)
        const label = applied.children[0]
        compare(label.color, Qt.color("#D4A017"))
        compare(undo.x, label.width + 8)
        compare(undo.y, 0)
        compare(undo.item.height, 26)
        compare(undo.item.width, natural_width("Undo", 12, 500) + 32)
        compare(applied.height, Math.max(one_line, 26))
        verify(undo.x + undo.item.width < 300)

        message.undoable = false
        compare(undo.item, null)
        compare(applied.height, one_line)
    }

    function test_applied_row_with_an_empty_text_shows_the_button_after_one_gap() {
        const message = make("applied", "")
        message.undoable = true
        compare(findChild(message, "ChatMessageUndoButton").x, 8)
    }

    function test_a_narrow_applied_row_wraps_its_text_and_keeps_the_button() {
        const message = make("applied", "Applied 12 edits as one undo step, with every clip moved in place.")
        message.width = 160
        message.undoable = true
        const undo = findChild(message, "ChatMessageUndoButton")
        const label = body(message)[0].children[0]
        compare(undo.item.width, natural_width("Undo", 12, 500) + 32)
        compare(label.width, 160 - undo.item.width - 8)
        verify(label.lineCount > 1)
        compare(body(message)[0].height, label.implicitHeight)
    }

    SignalSpy {
        id: undoSpy

        signalName: "undo"
    }

    function test_undo_click_raises_undo() {
        const message = make("applied", "Applied 1 edit as one undo step.")
        message.undoable = true
        undoSpy.target = message
        undoSpy.clear()
        const undo = findChild(message, "ChatMessageUndoButton").item
        mouseClick(undo)
        compare(undoSpy.count, 1)
    }

    function test_changing_the_kind_replaces_the_body() {
        const message = make("user", "Hello there")
        compare(body(message)[0].objectName, "ChatMessageUser")
        message.entry = { kind: "status", text: "Hello there" }
        // The old body goes at the next turn of the event loop.
        tryVerify(() => body(message).length === 1)
        const shown = body(message)
        compare(shown[0].objectName, "ChatMessageStatus")
        compare(message.implicitHeight, shown[0].height + 8)
    }
}
