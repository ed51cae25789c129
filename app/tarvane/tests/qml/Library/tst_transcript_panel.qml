import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

// The transcript panel's body over words given as the shell gives them:
// the words at their frames, the word being heard, a click and a drag over
// words, Delete, the search, and what it says without words.
TestCase {
    id: testCase

    name: "TranscriptPanel"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: bodyComponent

        TranscriptTabBody {
            width: 340
            height: 400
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

    // Two clips on the main lane (at 24 fps): "1" plays "alpha bravo" at
    // frames 0-12 and 24-36; "2" plays "charlie delta." at 60-70 and 80-96.
    function give_words(main_lane, untranscribed) {
        TranscriptPanel.tv_set_played({
            "1": { media: "7", words: [["alpha", 0, 12], ["bravo", 24, 36]] },
            "2": { media: "7", words: [["charlie", 60, 70], ["delta.", 80, 96]] },
        }, main_lane === undefined ? ["1", "2"] : main_lane, untranscribed || {}, 24, 1)
    }

    function init() {
        TimelineState.selected_clip = ""
        TimelineState.selected_clips = []
        TimelineState.playhead = 0
        TimelineState.playing = false
        TestModels.assign(AnalysisJobs.jobs, [])
        TestGlobals.set(AnalysisJobs, "revision", AnalysisJobs.revision + 1)
        TestGlobals.set(TranscriptPanel, "speech_server", true)
        give_words()
        TranscriptPanel.find("")
        TranscriptPanel.clear_selection()
        editorSpy.clear()
        jobsSpy.clear()
    }

    function open_body() {
        const body = createTemporaryObject(bodyComponent, testCase)
        verify(body !== null)
        waitForRendering(body)
        return body
    }

    function word(body, index) {
        const item = findChild(body, "word_" + index)
        verify(item !== null, "word " + index)
        return item
    }

    function test_main_lane_words_in_timeline_order_and_the_heard_word_lit() {
        const body = open_body()
        compare(TranscriptPanel.source, "main_lane")
        compare(TranscriptPanel.word_count, 4)
        compare(findChild(body, "source_label").text, "Words heard on the timeline")
        // A paragraph a clip, each with its start time.
        compare(TranscriptPanel.paragraphs.count, 2)
        compare(TranscriptPanel.paragraphs.get(1).time, "0:02")
        compare([word(body, 0).modelData.t, word(body, 3).modelData.t], ["alpha", "delta."])
        // The playhead inside a word lights it; in a pause none is lit.
        TimelineState.playhead = 30
        compare(TranscriptPanel.current, 1)
        verify(word(body, 1).heard)
        TimelineState.playhead = 40
        compare(TranscriptPanel.current, -1)
        verify(!word(body, 1).heard)
        TimelineState.playhead = 95
        compare(TranscriptPanel.current, 3)
    }

    function test_a_click_moves_the_playhead_and_a_drag_selects() {
        const body = open_body()
        mouseClick(word(body, 2))
        compare(TimelineState.playhead, 60)
        compare([TranscriptPanel.selection_first, TranscriptPanel.selection_last], [2, 2])
        // A drag from "bravo" to "charlie", across the two clips.
        const from = word(body, 1)
        const to = word(body, 2)
        const area = findChild(body, "word_area")
        const a = from.mapToItem(area, 4, 4)
        const b = to.mapToItem(area, 4, 4)
        mousePress(area, a.x, a.y)
        mouseMove(area, (a.x + b.x) / 2, (a.y + b.y) / 2)
        mouseMove(area, b.x, b.y)
        mouseRelease(area, b.x, b.y)
        compare([TranscriptPanel.selection_first, TranscriptPanel.selection_last], [1, 2])
        verify(word(body, 1).selected && word(body, 2).selected && !word(body, 3).selected)
        // Shift+click grows the selection from the word first pressed.
        mouseClick(word(body, 3), 4, 4, Qt.LeftButton, Qt.ShiftModifier)
        compare([TranscriptPanel.selection_first, TranscriptPanel.selection_last], [1, 3])
        Screenshots.save(body, "Library/transcript_selected")
    }

    // Words spoken without a pause share the frame where one ends and the
    // next begins: a cut of the middle one keeps both of those frames for
    // the words that stay.
    function test_delete_keeps_the_frames_a_kept_word_shares() {
        TranscriptPanel.tv_set_played({
            "1": { media: "7", words: [["alpha", 0, 13], ["bravo", 12, 24], ["charlie", 23, 36]] },
        }, ["1"], {}, 24, 1)
        const body = open_body()
        mouseClick(word(body, 1))
        keyClick(Qt.Key_Delete)
        compare(editorSpy.count, 1)
        const spans = editorSpy.signalArguments[0][1][0]
        compare(spans.length, 1)
        compare([spans[0].clip_id, spans[0].start, spans[0].end], ["1", 13, 23])
    }

    // Delete cuts one span of the timeline, from the first selected word's
    // start to the last's end: the pause between words heard in two clips
    // goes too, and no piece of it is left between them. Each row's lane
    // gives its clips' frames, for the part of the span each of them loses.
    // Other keys go on to the window.
    function test_delete_cuts_one_span_from_the_first_word_to_the_last_data() {
        return [
            { tag: "inside one clip", lane: [["1", 0, 72]], words: {
                  "1": [["alpha", 0, 12], ["bravo", 24, 36], ["charlie", 48, 60]] },
              select: [0, 1], cut: [0, 36] },
            // The clip split in the pause after "bravo", at frame 44.
            { tag: "across a split made in a pause", lane: [["1", 0, 44], ["2", 44, 96]], words: {
                  "1": [["alpha", 0, 12], ["bravo", 24, 36]], "2": [["charlie", 60, 70], ["delta.", 80, 96]] },
              select: [1, 2], cut: [24, 70] },
            // What is left of a pause Remove pauses cut: three frames after
            // "months" in one piece, two before "Then" in the next.
            { tag: "across a pause cut", lane: [["1", 0, 23], ["2", 23, 60]], words: {
                  "1": [["months", 0, 20]], "2": [["Then", 25, 38], ["one", 38, 50], ["day", 50, 60]] },
              select: [0, 2], cut: [0, 50] },
            { tag: "across a cut through a word", lane: [["1", 0, 30], ["2", 30, 60]], words: {
                  "1": [["alpha", 0, 12], ["bravo", 24, 30]], "2": [["bravo", 30, 36], ["charlie", 48, 60]] },
              select: [0, 1], cut: [0, 36] },
            // Two splits in one pause leave a piece that says nothing.
            { tag: "across a piece without words", lane: [["1", 0, 30], ["3", 30, 40], ["2", 40, 70]], words: {
                  "1": [["alpha", 0, 12]], "3": [], "2": [["charlie", 60, 70]] },
              select: [0, 1], cut: [0, 70] },
        ]
    }

    function test_delete_cuts_one_span_from_the_first_word_to_the_last(data) {
        const clips = {}
        for (const id in data.words)
            clips[id] = { media: "7", words: data.words[id] }
        TranscriptPanel.tv_set_played(clips, data.lane.map(c => c[0]), {}, 24, 1)
        const body = open_body()
        mouseClick(word(body, data.select[0]))
        mouseClick(word(body, data.select[1]), 4, 4, Qt.LeftButton, Qt.ShiftModifier)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(editorSpy.count, 0)
        keyClick(Qt.Key_Delete)
        compare(editorSpy.count, 1)
        compare(editorSpy.signalArguments[0][0], "remove_clip_spans")
        // What each clip loses, the part of its span inside it, joined up.
        const lost = []
        for (const span of editorSpy.signalArguments[0][1][0]) {
            const clip = data.lane.find(c => c[0] === span.clip_id)
            const from = Math.max(span.start, clip[1])
            const to = Math.min(span.end, clip[2])
            if (to > from)
                lost.push([from, to])
        }
        lost.sort((a, b) => a[0] - b[0])
        const joined = []
        for (const part of lost) {
            if (joined.length > 0 && part[0] <= joined[joined.length - 1][1])
                joined[joined.length - 1][1] = Math.max(joined[joined.length - 1][1], part[1])
            else
                joined.push(part)
        }
        compare(joined, [data.cut])
        compare(TranscriptPanel.selection_first, -1)
        // Nothing selected: Backspace is the window's.
        keyClick(Qt.Key_Backspace)
        compare(editorSpy.count, 1)
    }

    // A cut in the middle of "bravo" (a split, a cut to another camera of a
    // multicam clip) leaves it one word, heard on in the next clip; Delete
    // takes both of its parts. A clip of another file after the cut says a
    // word of its own.
    function test_a_word_a_cut_runs_through_is_one_word() {
        TranscriptPanel.tv_set_played({
            "1": { media: "7", words: [["alpha", 0, 12], ["bravo", 24, 30]] },
            "2": { media: "7", words: [["bravo", 30, 36], ["charlie", 40, 50]] },
        }, ["1", "2"], {}, 24, 1)
        const body = open_body()
        compare(TranscriptPanel.word_count, 3)
        compare(TranscriptPanel.paragraphs.count, 1)
        compare([TranscriptPanel.start_of(1), TranscriptPanel.end_of(1)], [24, 36])
        TimelineState.playhead = 33
        compare(TranscriptPanel.current, 1)
        mouseClick(word(body, 1))
        keyClick(Qt.Key_Delete)
        let spans = editorSpy.signalArguments[0][1][0]
        compare(spans.map(s => [s.clip_id, s.start, s.end]), [["1", 24, 36], ["2", 24, 36]])
        mouseClick(word(body, 1))
        mouseClick(word(body, 2), 4, 4, Qt.LeftButton, Qt.ShiftModifier)
        keyClick(Qt.Key_Delete)
        spans = editorSpy.signalArguments[1][1][0]
        compare(spans.map(s => [s.clip_id, s.start, s.end]), [["1", 24, 50], ["2", 24, 50]])

        TranscriptPanel.tv_set_played({
            "1": { media: "7", words: [["bravo", 24, 30]] },
            "2": { media: "8", words: [["bravo", 30, 36]] },
        }, ["1", "2"], {}, 24, 1)
        compare(TranscriptPanel.word_count, 2)
    }

    // The pieces of one take that "Remove pauses" left, back to back on the
    // lane, read on as one paragraph; a clip of another file starts one.
    function test_pieces_of_one_take_read_as_one_paragraph() {
        TranscriptPanel.tv_set_played({
            "1": { media: "7", words: [["alpha", 0, 10]] },
            "2": { media: "7", words: [["bravo", 13, 20]] },
            "3": { media: "7", words: [["charlie", 23, 30]] },
            "4": { media: "8", words: [["delta", 32, 40]] },
        }, ["1", "2", "3", "4"], {}, 24, 1)
        open_body()
        compare(TranscriptPanel.word_count, 4)
        compare(TranscriptPanel.paragraphs.count, 2)
        compare([TranscriptPanel.paragraph_of(0), TranscriptPanel.paragraph_of(1), TranscriptPanel.paragraph_of(2),
                 TranscriptPanel.paragraph_of(3)], [0, 0, 0, 1])
    }

    function test_the_selected_clip_shows_its_own_words() {
        const body = open_body()
        TimelineState.selected_clip = "2"
        compare(TranscriptPanel.source, "clip")
        compare(TranscriptPanel.word_count, 2)
        compare(findChild(body, "source_label").text, "Words of the selected clip")
        // The main lane's paragraphs go once the view lets them go.
        tryVerify(() => findChild(body, "word_0") !== null && findChild(body, "word_0").modelData.t === "charlie")
        compare(findChild(body, "word_1").modelData.t, "delta.")
    }

    function test_search_finds_words_and_phrases() {
        const body = open_body()
        const input = findChild(body, "search_input")
        mouseClick(input)
        keyClick(Qt.Key_A)
        compare(TranscriptPanel.match_count, 4)
        compare(findChild(body, "match_count").text, "4")
        TranscriptPanel.find("Delta")
        compare(TranscriptPanel.match_count, 1)
        verify(word(body, 3).matched)
        TranscriptPanel.find("bravo charl")
        compare(TranscriptPanel.match_count, 1)
        mouseClick(findChild(body, "find_next"))
        compare([TranscriptPanel.selection_first, TranscriptPanel.selection_last], [1, 2])
        compare(TimelineState.playhead, 24)
        compare(findChild(body, "match_count").text, "1 of 1")
        Screenshots.save(body, "Library/transcript_search")
        TranscriptPanel.find("zulu")
        compare(findChild(body, "match_count").text, "None")
    }

    // A match far down a long transcript comes into view when it is gone to,
    // by Enter in the field and by ›: the panel stayed at the top, or showed
    // the match gone to before. The only match, once scrolled away from,
    // comes back with ›.
    function test_a_match_gone_to_is_scrolled_into_view() {
        const list = []
        for (let i = 0; i < 900; ++i)
            list.push([i === 450 ? "mother" : i === 300 || i === 780 ? "river" : "w" + i, i * 12, i * 12 + 10])
        TranscriptPanel.tv_set_played({ "1": { media: "7", words: list } }, ["1"], {}, 24, 1)
        const body = open_body()
        const view = findChild(body, "transcript_words")
        verify(view.contentHeight > 4 * view.height, view.contentHeight)
        const shown = index => {
            const item = findChild(body, "word_" + index)
            if (item === null || !item.visible)
                return false
            const at = item.mapToItem(view, 0, 0)
            return at.y >= 0 && at.y + item.height <= view.height
        }
        const input = findChild(body, "search_input")
        mouseClick(input)
        for (const key of [Qt.Key_M, Qt.Key_O, Qt.Key_T, Qt.Key_H, Qt.Key_E, Qt.Key_R])
            keyClick(key)
        verify(!shown(450))
        keyClick(Qt.Key_Return)
        compare(findChild(body, "match_count").text, "1 of 1")
        tryVerify(() => shown(450), 5000, "the match after Enter")
        mouseWheel(view, 100, 100, 0, 120 * 40)
        tryVerify(() => !shown(450), 5000, "scrolled away")
        mouseClick(findChild(body, "find_next"))
        tryVerify(() => shown(450), 5000, "the only match again after ›")

        TranscriptPanel.find("river")
        mouseClick(input)
        keyClick(Qt.Key_Return)
        compare(findChild(body, "match_count").text, "1 of 2")
        tryVerify(() => shown(300), 5000, "the first of two after Enter")
        mouseClick(findChild(body, "find_next"))
        compare(findChild(body, "match_count").text, "2 of 2")
        tryVerify(() => shown(780), 5000, "the second of two after ›")
    }

    // The body made again (another library tab and back) shows the search
    // its matches come from.
    function test_the_search_stays_in_the_field_when_the_body_is_made_again() {
        let body = open_body()
        mouseClick(findChild(body, "search_input"))
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_R)
        compare(TranscriptPanel.match_count, 1)
        body.destroy()
        wait(0)
        body = open_body()
        compare(findChild(body, "search_input").text, "br")
        compare(findChild(body, "match_count").text, "1")
    }

    // In a panel narrower than the field and its buttons (200 % on a small
    // screen) the buttons lie after the field, never over what is typed.
    function test_a_narrow_panel_keeps_the_search_field_clear() {
        const body = open_body()
        body.width = 100
        const field = findChild(body, "transcript_search")
        const previous = findChild(body, "find_previous")
        const left = previous.mapToItem(body, 0, 0).x
        verify(left >= field.x + field.width, "previous button at " + left + ", field ends at " + (field.x + field.width))
        verify(field.width >= 40)
        body.width = 340
        compare(findChild(body, "find_next").mapToItem(body, 0, 0).x + 28, body.width - 10)
    }

    function test_without_words_the_panel_says_how_to_get_them_data() {
        return [
            { tag: "untranscribed lane", lane: ["3"], untranscribed: { "3": "9" }, server: true, button: true, setup: false,
              text: "The files heard on the timeline have not been transcribed yet. Choose Transcribe here, in a clip's menu or on a file's tile." },
            { tag: "no speech server", lane: ["3"], untranscribed: { "3": "9" }, server: false, button: true, setup: true,
              text: "The files heard on the timeline have not been transcribed yet. Choose Transcribe here, in a clip's menu or on a file's tile." },
            { tag: "empty lane", lane: [], untranscribed: {}, server: true, button: false, setup: false,
              text: "Put clips with sound on the main lane, or select a clip, to see their words here." },
        ]
    }

    function test_without_words_the_panel_says_how_to_get_them(data) {
        TranscriptPanel.tv_set_played({}, data.lane, data.untranscribed, 24, 1)
        TestGlobals.set(TranscriptPanel, "speech_server", data.server)
        const body = open_body()
        verify(!findChild(body, "transcript_words").visible)
        compare(findChild(body, "empty_text").text, data.text)
        compare(findChild(body, "transcribe_button").visible, data.button)
        compare(findChild(body, "setup_text").visible, data.setup)
        Screenshots.save(body, "Library/transcript_empty_" + data.tag.replace(/ /g, "_"))
        if (data.button) {
            mouseClick(findChild(body, "transcribe_button"))
            compare(jobsSpy.count, 1)
            compare(jobsSpy.signalArguments[0][1], ["9", "transcribe"])
        }
    }

    // At 200 % on a small screen the panel is short: the note why there are
    // no words runs past its foot, and the wheel brings Transcript into view
    // to be clicked, where it lay under the lanes out of reach.
    function test_a_short_panel_scrolls_to_its_transcribe_button() {
        TranscriptPanel.tv_set_played({}, ["3"], { "3": "9" }, 24, 1)
        const body = open_body()
        body.width = 155
        body.height = 140
        const button = findChild(body, "transcribe_button")
        for (let turn = 0; turn < 10 && button.mapToItem(body, 0, button.height).y > body.height; ++turn)
            mouseWheel(body, 40, 100, 0, -120)
        const bottom = button.mapToItem(body, 0, button.height).y
        verify(bottom <= body.height, "the button's foot at " + bottom + " in a body " + body.height + " high")
        mouseClick(button)
        compare(jobsSpy.count, 1)
        compare(jobsSpy.signalArguments[0][1], ["9", "transcribe"])
    }

    // A long transcript builds only the paragraphs in view, scrolls by the
    // wheel, and lights a word far down.
    function test_a_long_transcript_scrolls() {
        const list = []
        for (let i = 0; i < 6000; ++i)
            list.push(["word" + i, i * 12, i * 12 + 10])
        TranscriptPanel.tv_set_played({ "1": { media: "7", words: list } }, ["1"], {}, 24, 1)
        const body = open_body()
        compare(TranscriptPanel.word_count, 6000)
        const view = findChild(body, "transcript_words")
        verify(TranscriptPanel.paragraphs.count >= 100)
        verify(view.contentItem.children.length < 40, view.contentItem.children.length)
        mouseWheel(view, 100, 100, 0, -120)
        verify(view.contentY > 0)
        TimelineState.playing = true
        TimelineState.playhead = 5000 * 12 + 2
        compare(TranscriptPanel.current, 5000)
        tryVerify(() => findChild(body, "word_5000") !== null && findChild(body, "word_5000").heard)
        Screenshots.save(body, "Library/transcript_long")
        TimelineState.playing = false
    }
}
