import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "AssistantPanel"
    width: 400
    height: 700
    when: windowShown
    visible: true

    Component {
        id: panelComponent

        AssistantPanel {
            width: 350
            height: 700
        }
    }

    SignalSpy {
        id: assistantSpy

        target: AssistantState
        signalName: "invoked"
    }

    SignalSpy {
        id: editorSpy

        target: EditorState
        signalName: "invoked"
    }

    // The conversation as the application last published it.
    property var conversation: []

    function set_messages(rows) {
        conversation = rows
        TestModels.assign(AssistantState.messages, rows)
    }

    function append_message(kind, text) {
        set_messages(conversation.concat([{ kind: kind, text: text }]))
    }

    // A streamed reply grows the text of a row in place.
    function set_message_text(index, text) {
        let rows = conversation.slice()
        rows[index] = { kind: rows[index].kind, text: text }
        set_messages(rows)
    }

    function init() {
        AssistantFixture.reset()
        conversation = []
        assistantSpy.clear()
        editorSpy.clear()
    }

    function make() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel !== null)
        waitForRendering(panel)
        return panel
    }

    function calls(spy) {
        let out = []
        for (let i = 0; i < spy.count; ++i)
            out.push([spy.signalArguments[i][0], spy.signalArguments[i][1]])
        return out
    }

    // Every item called `name` under `item`.
    function named(item, name) {
        let found = item.objectName === name ? [item] : []
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(named(item.children[i], name))
        return found
    }

    // The bodies called `name` that exist.
    function shown(item, name) {
        return named(item, name).filter(loader => loader.item !== null)
    }

    function loaded(panel, name) {
        return findChild(panel, name).item
    }

    function type_prompt(panel, text) {
        const input = findChild(panel, "prompt_input")
        input.forceActiveFocus()
        input.text = text
        input.cursorPosition = text.length
        return input
    }

    // --- main column ---------------------------------------------------

    function test_configured_shows_the_hint_and_no_setup_card() {
        const panel = make()
        compare(loaded(panel, "AssistantSetupCard"), null)
        const hint = loaded(panel, "AssistantEmptyHint")
        verify(hint !== null)
        compare(hint.text, "Ask for an edit \u2014 \"trim the selected clip to 4 seconds\", \"add a title INTRO at the start\" \u2014 and it lands on the timeline as one undoable step.")
        compare(hint.text.length, 142)
        compare(hint.width, 330)
        compare(hint.mapToItem(panel, 0, 0).x, 10)
        compare(hint.mapToItem(findChild(panel, "message_area"), 0, 0).y, 10)
        Screenshots.save(panel, "Assistant/panel_empty")
    }

    function test_unconfigured_shows_the_setup_card_and_never_the_hint() {
        AssistantFixture.set_configured(false)
        AssistantFixture.set_config_path("/home/ana/.tarvane/config.toml")
        const panel = make()
        const card = loaded(panel, "AssistantSetupCard")
        verify(card !== null)
        compare(loaded(panel, "AssistantEmptyHint"), null)
        compare(card.mapToItem(panel, 0, 0).y, 50)
        compare(findChild(panel, "message_area").mapToItem(panel, 0, 0).y, 50 + card.height)
        compare(findChild(card, "config_path").text, "/home/ana/.tarvane/config.toml")
        const sample = findChild(card, "config_sample").text.split("\n")
        compare(sample.length, 4)
        compare(sample[0], "[ai]")
        verify(sample[1].startsWith("base_url = \"") && sample[1].endsWith("/v1\""))
        verify(sample[2].startsWith("model = \""))
        compare(sample[3], "# api_key_env = \"OPENAI_API_KEY\"")
        Screenshots.save(panel, "Assistant/panel_setup_card")

        // Rows do not bring the hint back while unconfigured.
        append_message("error", "No [ai] table in /home/ana/.tarvane/config.toml \u2014 nothing was applied.")
        set_messages([])
        compare(loaded(panel, "AssistantEmptyHint"), null)

        AssistantFixture.set_configured(true)
        compare(loaded(panel, "AssistantSetupCard"), null)
        verify(loaded(panel, "AssistantEmptyHint") !== null)
    }

    // A file that is there but cannot be read is not a missing [ai] table: the
    // card says what is wrong with it, in its own words.
    function test_setup_card_shows_why_the_file_could_not_be_read() {
        const error = "could not parse /home/ana/.tarvane/config.toml: line 2, column 12: `base_url` in [ai] must be text in quotes, not a whole number"
        AssistantFixture.set_configured(false)
        AssistantFixture.set_config_path("/home/ana/.tarvane/config.toml")
        AssistantFixture.set_config_error(error)
        const panel = make()
        const card = loaded(panel, "AssistantSetupCard")
        verify(card !== null)
        compare(findChild(card, "card_title").text, "Couldn't read the AI provider settings")
        const shown = findChild(card, "config_error")
        verify(shown.visible)
        compare(shown.text, error)
        verify(shown.lineCount > 1, "the error wraps instead of being cut")
        verify(!findChild(card, "config_path").visible)
        verify(findChild(card, "config_sample").visible)
        Screenshots.save(panel, "Assistant/panel_setup_card_file_error")

        AssistantFixture.set_config_error("")
        compare(findChild(card, "card_title").text, "Connect an AI provider")
        verify(!findChild(card, "config_error").visible)
        verify(findChild(card, "config_path").visible)
    }

    // In a narrow panel (178 px, the assistant at 200 % on a 1600 x 1000
    // screen) the card's title wraps between its words inside the card
    // rather than running past its edge.
    function test_setup_card_title_wraps_in_a_narrow_panel_data() {
        return [
            { tag: "no provider", error: "" },
            { tag: "unreadable file", error: "could not parse the file" },
        ]
    }

    function test_setup_card_title_wraps_in_a_narrow_panel(data) {
        AssistantFixture.set_configured(false)
        AssistantFixture.set_config_path("/home/ana/.tarvane/config.toml")
        AssistantFixture.set_config_error(data.error)
        const panel = make()
        panel.width = 178
        const card = loaded(panel, "AssistantSetupCard")
        const title = findChild(card, "card_title")
        tryVerify(() => title.lineCount > 1, 5000, "the title stays on one line: " + title.contentWidth)
        verify(title.contentWidth <= title.width + 0.5, title.contentWidth + " > " + title.width)
        verify(title.mapToItem(card, title.width, 0).x <= card.width - 16 + 0.5)
        AssistantFixture.set_config_error("")
    }

    function test_setup_card_grows_with_a_long_path() {
        AssistantFixture.set_configured(false)
        AssistantFixture.set_config_path("/home/ana/.tarvane/config.toml")
        const panel = make()
        const card = loaded(panel, "AssistantSetupCard")
        const short_height = card.height
        AssistantFixture.set_config_path("/home/someone-with-a-rather-long-name/projects/editing/.tarvane/config.toml")
        tryVerify(() => card.height > short_height)
        tryVerify(() => findChild(panel, "message_area").y === 50 + card.height)
        compare(findChild(card, "config_path").width, 350 - 32)
    }

    // A panel too short for the card (the assistant at 200 % on a 1600 x
    // 1000 screen) cuts the card above the composer: its bar stays drawn,
    // and the wheel, or the keys once Tab has reached it, bring its last
    // line into view, never under the composer. Where the card fits, the
    // panel is as before: no bar and no stop for Tab.
    function test_a_card_cut_short_scrolls_to_its_last_line() {
        AssistantFixture.set_configured(false)
        AssistantFixture.set_config_path("/tmp/desktop-home.rDmfrO/.tarvane/config.toml")
        const panel = make()
        panel.width = 178
        const card = loaded(panel, "AssistantSetupCard")
        const view = findChild(panel, "setup_scroll")
        const bar = findChild(view, "vertical_bar")
        const note = findChild(card, "card_note")
        const bottom = findChild(panel, "bottom_area")
        tryVerify(() => view.height === card.implicitHeight, 5000)
        verify(!bar.visible)
        verify(!view.activeFocusOnTab)

        panel.height = 193
        tryVerify(() => view.height < card.implicitHeight / 2, 5000, view.height + " of " + card.implicitHeight)
        verify(view.y + view.height <= bottom.y, (view.y + view.height) + " > " + bottom.y)
        // The note wraps to more lines than the view holds: its last one.
        const note_in_view = () => {
            const end = note.mapToItem(view, 0, note.height).y
            return end > 20 && end <= view.height + 0.5
        }
        verify(!note_in_view())
        verify(bar.visible)
        // The view's bars have faded, all but this one.
        tryVerify(() => view.bar_opacity === 0, 5000)
        compare(bar.opacity, 1)

        for (let notch = 0; notch < 20 && !note_in_view(); ++notch)
            mouseWheel(view, 40, 20, 0, -120)
        verify(note_in_view(), "the wheel stops short of the last line")
        compare(view.flickable.contentY, card.implicitHeight - view.height)

        verify(view.activeFocusOnTab)
        view.forceActiveFocus()
        verify(findChild(view, "focus_frame").visible)
        keyClick(Qt.Key_Home)
        compare(view.flickable.contentY, 0)
        keyClick(Qt.Key_Down)
        compare(view.flickable.contentY, 20)
        keyClick(Qt.Key_PageDown)
        compare(view.flickable.contentY, Math.min(20 + view.height - 20, card.implicitHeight - view.height))
        keyClick(Qt.Key_End)
        verify(note_in_view(), "End stops short of the last line")
        keyClick(Qt.Key_Up)
        compare(view.flickable.contentY, card.implicitHeight - view.height - 20)
        keyClick(Qt.Key_Escape)
        verify(!view.activeFocus)
        verify(!findChild(view, "focus_frame").visible)

        // A panel grown to hold the whole card gives the keys back.
        view.forceActiveFocus()
        panel.height = 700
        tryVerify(() => view.height === card.implicitHeight, 5000)
        verify(!view.activeFocus)
        verify(!view.activeFocusOnTab)
        verify(!bar.visible)
    }

    function test_plan_card_sits_between_the_messages_and_the_composer() {
        AssistantFixture.set_plan(["Add text track \"Titles\"", "Add marker \"Intro\" at 1.00 s"], true)
        const panel = make()
        const card = findChild(panel, "AssistantPlanCard")
        const area = findChild(panel, "message_area")
        const bottom = findChild(panel, "bottom_area")
        verify(card.item !== null)
        compare(card.y, area.y + area.height)
        compare(bottom.y, card.y + card.height)
        compare(bottom.y + bottom.height, 700)
        compare(card.width, 350)
        Screenshots.save(panel, "Assistant/panel_plan_card")

        AssistantFixture.set_plan([], false)
        compare(card.item, null)
        tryVerify(() => bottom.y === area.y + area.height)
        compare(bottom.y + bottom.height, 700)
    }

    function test_a_short_panel_gives_the_message_area_no_height() {
        AssistantFixture.set_plan(["Add marker"], true)
        const panel = make()
        const bottom = findChild(panel, "bottom_area")
        const card = findChild(panel, "AssistantPlanCard")
        panel.height = 50 + card.height + bottom.height
        waitForRendering(panel)
        compare(findChild(panel, "message_area").height, 0)
        compare(card.y, 50)
    }

    // --- sending and stopping -------------------------------------------

    function test_enter_data() {
        return [
            { tag: "text", text: "add a title", mods: Qt.NoModifier, running: false, sent: "add a title" },
            { tag: "spaces", text: "   ", mods: Qt.NoModifier, running: false, sent: "   " },
            { tag: "line breaks", text: "\n\n", mods: Qt.NoModifier, running: false, sent: "\n\n" },
            { tag: "ctrl", text: "cut", mods: Qt.ControlModifier, running: false, sent: "cut" },
            { tag: "alt", text: "cut", mods: Qt.AltModifier, running: false, sent: "cut" },
            { tag: "empty", text: "", mods: Qt.NoModifier, running: false, sent: null },
        ]
    }

    function test_enter(data) {
        const panel = make()
        const input = type_prompt(panel, data.text)
        keyClick(Qt.Key_Return, data.mods)
        const sent = calls(assistantSpy).filter(c => c[0] === "send_prompt")
        if (data.sent === null) {
            compare(sent.length, 0)
            compare(input.text, data.text)
        } else {
            compare(sent.length, 1)
            compare(sent[0][1], [data.sent])
            compare(input.text, "")
        }
    }

    function test_shift_enter_inserts_a_line_break() {
        const panel = make()
        const input = type_prompt(panel, "first")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(input.text, "first\n")
        compare(assistantSpy.count, 0)
    }

    function test_nothing_is_sent_while_a_prompt_runs() {
        const panel = make()
        const input = type_prompt(panel, "second prompt")
        AssistantFixture.set_running(true)
        panel.send_prompt(input.text)
        compare(assistantSpy.count, 0)
        compare(input.text, "second prompt")
        AssistantFixture.set_running(false)
        loaded(panel, "AssistantSendButton").clicked()
        compare(calls(assistantSpy), [["send_prompt", ["second prompt"]]])
        compare(input.text, "")
    }

    function test_send_button_follows_the_text() {
        const panel = make()
        const send = loaded(panel, "AssistantSendButton")
        compare(send.can_send, false)
        compare(send.opacity, 0.55)
        compare(findChild(send, "disc").color, Qt.color("#2A3142"))
        compare(findChild(send, "touch").enabled, false)
        mouseClick(send)
        compare(assistantSpy.count, 0)

        type_prompt(panel, " ")
        compare(send.can_send, true)
        compare(send.opacity, 1)
        compare(findChild(send, "disc").color, Qt.color("#D4A017"))
        mouseClick(send)
        compare(calls(assistantSpy), [["send_prompt", [" "]]])
        compare(send.can_send, false)
    }

    function test_running_dims_the_composer_and_offers_stop() {
        const panel = make()
        const input = type_prompt(panel, "draft")
        AssistantFixture.set_running(true)
        compare(findChild(panel, "prompt_box").opacity, 0.55)
        // The input keeps the keys: the next prompt is typed while the run
        // goes on, and Enter sends nothing and breaks no line meanwhile.
        verify(input.activeFocus)
        keyClick(" ")
        keyClick("m")
        keyClick(Qt.Key_Return)
        compare(input.text, "draft m")
        compare(assistantSpy.count, 0)
        compare(loaded(panel, "AssistantSendButton"), null)
        const stop = loaded(panel, "AssistantStopButton")
        verify(stop !== null)
        verify(loaded(panel, "AssistantThinkingRow") !== null)
        compare(loaded(panel, "AssistantThinkingRow").text, "Thinking\u2026")
        Screenshots.save(panel, "Assistant/panel_running")

        mouseMove(stop)
        compare(findChild(stop, "disc").color, Qt.color("#1CEEF0F4"))
        mouseClick(stop)
        compare(calls(assistantSpy), [["cancel_run", []]])
        // The panel waits for the application to end the run.
        verify(loaded(panel, "AssistantStopButton") !== null)

        AssistantFixture.set_running(false)
        compare(findChild(panel, "prompt_box").opacity, 1)
        verify(input.activeFocus)
        compare(input.text, "draft m")
        compare(loaded(panel, "AssistantThinkingRow"), null)
        verify(loaded(panel, "AssistantSendButton") !== null)
    }

    function test_thinking_row_follows_the_last_row_and_the_hint() {
        const panel = make()
        AssistantFixture.set_running(true)
        const hint = findChild(panel, "AssistantEmptyHint")
        const thinking = findChild(panel, "AssistantThinkingRow")
        tryVerify(() => thinking.y === hint.y + hint.height)
        append_message("user", "add a title")
        compare(hint.item, null)
        const row = findChild(panel, "ChatMessageUser").parent.parent
        tryVerify(() => row.y === 10 && thinking.y === row.y + row.height)
        compare(thinking.x, 10)
        compare(thinking.width, 330)
    }

    // --- prompt keys ----------------------------------------------------

    function test_history_keys_data() {
        return [
            { tag: "ctrl z", key: Qt.Key_Z, mods: Qt.ControlModifier, command: "undo" },
            { tag: "meta z", key: Qt.Key_Z, mods: Qt.MetaModifier, command: "undo" },
            { tag: "ctrl shift z", key: Qt.Key_Z, mods: Qt.ControlModifier | Qt.ShiftModifier, command: "redo" },
            { tag: "meta shift z", key: Qt.Key_Z, mods: Qt.MetaModifier | Qt.ShiftModifier, command: "redo" },
            { tag: "ctrl y", key: Qt.Key_Y, mods: Qt.ControlModifier, command: "redo" },
            { tag: "meta y", key: Qt.Key_Y, mods: Qt.MetaModifier, command: "redo" },
        ]
    }

    function test_history_keys(data) {
        const panel = make()
        const input = type_prompt(panel, "keep me")
        keyClick(data.key, data.mods)
        compare(calls(editorSpy), [[data.command, []]])
        compare(input.text, "keep me")
    }

    function test_editing_keys_reach_the_input() {
        const panel = make()
        const input = type_prompt(panel, "copy me")
        input.selectAll()
        keyClick(Qt.Key_C, Qt.ControlModifier)
        input.cursorPosition = input.text.length
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(input.text, "copy mecopy me")
        keyClick(Qt.Key_Backspace)
        compare(input.text, "copy mecopy m")
        compare(editorSpy.count, 0)
    }

    // --- prompt box -----------------------------------------------------

    function test_prompt_box_grows_with_its_text_and_then_scrolls() {
        const panel = make()
        const box = findChild(panel, "prompt_box")
        const area = findChild(panel, "text_area")
        const input = type_prompt(panel, "one line")
        compare(box.height, 44)
        compare(area.width, 350 - 76)
        compare(area.y, (28 - input.contentHeight) / 2 + 8)
        compare(loaded(panel, "AssistantSendButton").parent.y, 8)

        input.text = "1\n2\n3"
        compare(box.height, Math.max(input.contentHeight + 16, 44))
        compare(area.height, input.contentHeight)

        input.text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"
        input.cursorPosition = input.text.length
        compare(box.height, 110)
        compare(area.height, 94)
        compare(area.y, 8)
        compare(findChild(panel, "AssistantSendButton").y, 74)
        // The caret on the last line stays in view.
        const scroll = findChild(panel, "prompt_scroll")
        tryVerify(() => scroll.contentY > 0)
        // The last line shows whole, at the end of the scrolled text.
        const caret = input.cursorRectangle.y - scroll.contentY
        verify(caret >= 8 && caret + input.cursorRectangle.height <= 94, "caret at " + caret)
        compare(scroll.contentY, input.contentHeight - 94)
        // Back to the first line.
        input.cursorPosition = 0
        tryCompare(scroll, "contentY", 0)

        // The bottom area grows by what the box grows.
        const bottom = findChild(panel, "bottom_area")
        tryCompare(bottom, "height", 10 + 110 + 8 + findChild(panel, "preview_row").height + 10)
        tryVerify(() => bottom.y + bottom.height === 700)
    }

    function test_narrow_panel_gives_the_text_no_width() {
        const panel = make()
        panel.width = 60
        compare(findChild(panel, "text_area").width, 0)
        compare(findChild(panel, "prompt_input").width, 0)
    }

    function test_placeholder_shows_while_empty_and_unfocused() {
        const panel = make()
        const placeholder = findChild(panel, "AssistantPromptPlaceholder")
        verify(placeholder.item !== null)
        compare(placeholder.item.text, "Describe an edit...")
        compare(placeholder.width, 350 - 76)
        compare(placeholder.height, 44)
        mouseClick(findChild(panel, "prompt_box"), 100, 20)
        verify(findChild(panel, "prompt_input").activeFocus)
        compare(placeholder.item, null)
        findChild(panel, "prompt_input").focus = false
        verify(placeholder.item !== null)
    }

    // --- preview toggle -------------------------------------------------

    function test_preview_toggle_flips_the_choice() {
        const panel = make()
        const toggle = findChild(panel, "preview_toggle")
        const box = findChild(panel, "preview_box")
        const label = findChild(panel, "preview_label")
        compare(AssistantState.preview_plans, true)
        verify(loaded(panel, "AssistantPreviewCheckMark") !== null)
        compare(box.color, Qt.color("#D4A017"))
        compare(label.color, Qt.color("#9AA3B5"))
        // The toggle covers the box and the label, not the row.
        compare(toggle.width, 16 + label.implicitWidth)

        mouseMove(toggle, 4, 4)
        compare(label.color, Qt.color("#EEF0F4"))
        mouseClick(toggle, 4, 4)
        compare(AssistantState.preview_plans, false)
        compare(loaded(panel, "AssistantPreviewCheckMark"), null)
        compare(box.color, Qt.color("transparent"))
        compare(box.border.color, Qt.color("#44EEF0F4"))
        mouseClick(toggle, 4, 4)
        compare(AssistantState.preview_plans, true)
    }

    // --- the conversation ---------------------------------------------

    function test_rows_stand_10_in_and_touch_each_other() {
        set_messages([
            { kind: "user", text: "trim it" },
            { kind: "assistant", text: "Done." },
            { kind: "status", text: "Plan discarded." },
        ])
        const panel = make()
        let rows = []
        for (const kind of ["ChatMessageUser", "ChatMessageAssistant", "ChatMessageStatus"])
            rows.push(shown(panel, kind)[0].parent.parent)
        tryVerify(() => rows[2].y > rows[1].y && rows[1].y > rows[0].y)
        compare(rows[0].y, 10)
        for (let i = 0; i < rows.length; ++i) {
            compare(rows[i].x, 10)
            compare(rows[i].width, 330)
            if (i > 0)
                compare(rows[i].y, rows[i - 1].y + rows[i - 1].height)
        }
        Screenshots.save(panel, "Assistant/panel_conversation")
    }

    function test_the_conversation_follows_its_end() {
        const panel = make()
        const view = findChild(panel, "message_scroll")
        const scroll = view.flickable
        const bar = findChild(view, "vertical_bar")
        const at_end = () => view.content_height > scroll.height
                             && scroll.contentY === view.content_height - scroll.height
        append_message("user", "message number 0")
        verify(!bar.visible)
        for (let i = 1; i < 30; ++i)
            append_message(i % 2 ? "assistant" : "user", "message number " + i)
        tryVerify(at_end)
        // Taller than the area: the overlay bar shows, its thumb at the end.
        verify(bar.visible)
        compare(bar.offset, -scroll.contentY)
        compare(bar.visible_length, scroll.height)
        Screenshots.save(panel, "Assistant/panel_long_conversation")

        // The user scrolls up; a streamed piece brings the end back.
        scroll.contentY = 0
        const before = view.content_height
        set_message_text(29, "message number 29, and a reply that keeps on growing until it needs another line")
        tryVerify(() => view.content_height > before)
        verify(at_end())
        compare(bar.offset, -scroll.contentY)

        // A conversation shorter than the area shows from the top, without a bar.
        set_messages([{ kind: "user", text: "short" }])
        tryVerify(() => view.content_height < scroll.height)
        compare(scroll.contentY, 0)
        verify(!bar.visible)
    }

    function test_undo_is_offered_on_the_newest_applied_row_only() {
        set_messages([
            { kind: "applied", text: "Applied 1 edit as one undo step." },
            { kind: "user", text: "and another" },
            { kind: "applied", text: "Applied 2 edits as one undo step." },
        ])
        const panel = make()
        TestGlobals.set(AssistantState, "plan_state", 7)
        TestGlobals.set(EditorState, "edit_state", 7)
        AssistantState.plan_undoable = true
        const buttons = () => shown(panel, "ChatMessageUndoButton")
        compare(buttons().length, 1)
        const undo = buttons()[0]
        tryVerify(() => undo.mapToItem(panel, 0, 0).y > shown(panel, "ChatMessageUser")[0].mapToItem(panel, 0, 0).y)
        Screenshots.save(panel, "Assistant/panel_applied_undo")

        // Another step on top of the plan's takes the button away; once
        // that step is undone the plan's is the newest again.
        TestGlobals.set(EditorState, "edit_state", 8)
        compare(buttons().length, 0)
        TestGlobals.set(EditorState, "edit_state", 7)
        compare(buttons().length, 1)

        mouseClick(buttons()[0].item)
        compare(AssistantState.plan_undoable, false)
        compare(calls(assistantSpy), [["undo_plan", []]])
        compare(editorSpy.count, 0)
        compare(buttons().length, 0)

        // A row appended after the applied row takes the button away.
        AssistantState.plan_undoable = true
        compare(buttons().length, 1)
        append_message("user", "next prompt")
        compare(buttons().length, 0)
        compare(AssistantState.plan_undoable, true)
    }

    function test_hiding_and_showing_keeps_the_state_but_not_the_prompt() {
        set_messages([{ kind: "user", text: "trim it" }])
        AssistantFixture.set_plan(["Trim clip 3"], true)
        let panel = make()
        type_prompt(panel, "unsent")
        mouseClick(findChild(panel, "preview_toggle"), 4, 4)
        panel.destroy()
        panel = make()
        compare(findChild(panel, "prompt_input").text, "")
        verify(loaded(panel, "AssistantPlanCard") !== null)
        compare(shown(panel, "ChatMessageUser").length, 1)
        compare(loaded(panel, "AssistantPreviewCheckMark"), null)
    }
}
