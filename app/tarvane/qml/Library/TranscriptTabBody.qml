import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The Transcript category: the words of the selected clip's take, or every
// word heard on the timeline, in time order, when no clip is selected
// (TranscriptPanel). The
// word being heard is lit; a click moves the playhead to a word; a drag or
// Shift+click selects words, and Delete or Backspace cuts them out of the
// clips that show them. A search field above finds words. Without words it
// says how to get them.
Item {
    id: root

    readonly property bool has_words: TranscriptPanel.word_count > 0
    readonly property bool clip_source: TranscriptPanel.source === "clip"
    // A file of the source is being transcribed.
    readonly property bool working: {
        const revision = AnalysisJobs.revision
        for (const media of TranscriptPanel.untranscribed) {
            if (AnalysisJobs.running(media, "transcribe", revision))
                return true
        }
        return false
    }
    readonly property bool can_transcribe: !root.working && TranscriptPanel.untranscribed.length > 0
    // What the empty panel says: how to get words, or why there are none.
    readonly property string empty_text: {
        if (root.working)
            return "Transcribing… The words show here once the speech server has answered."
        if (root.clip_source) {
            if (TranscriptPanel.transcribed)
                return "No words are heard in this clip."
            return root.can_transcribe
                ? "The words of this clip's file have not been transcribed yet. Choose Transcribe to send its sound to the speech server."
                : "This clip has no sound to transcribe."
        }
        if (root.can_transcribe)
            return "The files heard on the timeline have not been transcribed yet. Choose Transcribe here, in a clip's menu or on a file's tile."
        if (TranscriptPanel.transcribed)
            return "No words are heard on the timeline."
        return "Put clips with sound on the main lane, or select a clip, to see their words here."
    }

    function transcribe() {
        AppState.bump_interaction()
        for (const media of TranscriptPanel.untranscribed)
            AnalysisJobs.start(media, "transcribe")
    }

    // The index of the word under the point (x, y) of the list, or -1.
    function word_at(x, y) {
        const item = words.itemAt(x + words.contentX, y + words.contentY)
        if (item === null)
            return -1
        const at = words.mapToItem(item, x, y)
        return item.word_at(at.x, at.y)
    }

    // The word being heard stays in view while the timeline plays; a match
    // gone to comes into view, once its words are selected.
    readonly property int heard: TranscriptPanel.current

    onHeardChanged: {
        if (TimelineState.playing && root.heard >= 0)
            words.positionViewAtIndex(TranscriptPanel.paragraph_of(root.heard), ListView.Contain)
    }

    Connections {
        target: TranscriptPanel

        function onWent_to_match() {
            words.positionViewAtIndex(TranscriptPanel.paragraph_of(TranscriptPanel.selection_first), ListView.Contain)
        }
    }

    Component.onCompleted: {
        TranscriptPanel.set_shown(true)
        TranscriptPanel.look_for_speech_server()
    }
    Component.onDestruction: TranscriptPanel.set_shown(false)
    onHas_wordsChanged: if (!root.has_words) TranscriptPanel.look_for_speech_server()

    // Holds the keys after a press on the words: Delete and Backspace cut
    // the selected words, Escape drops the selection; every other key goes
    // on to the window's shortcuts (Ctrl+Z undoes the cut).
    Item {
        id: keyItem

        objectName: "transcript_keys"
        Keys.onPressed: event => root.key_pressed(event)
    }

    function key_pressed(event) {
        if ((event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) && event.modifiers === Qt.NoModifier
                && TranscriptPanel.selection_first >= 0) {
            TranscriptPanel.delete_selection()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape && TranscriptPanel.selection_first >= 0) {
            TranscriptPanel.clear_selection()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    Rectangle {
        id: searchBox

        objectName: "transcript_search"
        x: 10
        y: 10
        width: Math.max(root.width - 20 - navRow.width - 8, 40)
        height: 26
        radius: 3
        color: "#111111"
        border.color: "#D4A017"
        border.width: searchInput.activeFocus ? 1 : 0
        clip: true

        TextInput {
            id: searchInput

            objectName: "search_input"
            x: 8
            width: searchBox.width - 16
            height: 26
            clip: true
            font.pixelSize: 13
            color: "#EEF0F4"
            selectionColor: "#54D4A017"
            selectByMouse: true
            verticalAlignment: TextInput.AlignVCenter
            cursorDelegate: Rectangle {
                width: 1
                color: "#EEF0F4"
                visible: searchInput.cursorVisible // qmllint disable unqualified
            }
            Accessible.role: Accessible.EditableText
            Accessible.name: "Find words"
            // The search outlives the panel's body (another library tab and
            // back): the field shows what its matches were found from.
            Component.onCompleted: searchInput.text = TranscriptPanel.query
            onTextChanged: TranscriptPanel.find(searchInput.text)

            // Another project empties the search.
            Connections {
                target: TranscriptPanel
                function onQueryChanged() {
                    if (searchInput.text !== TranscriptPanel.query)
                        searchInput.text = TranscriptPanel.query
                }
            }
            Keys.onReturnPressed: event => {
                if (event.modifiers & Qt.ShiftModifier)
                    TranscriptPanel.find_previous()
                else
                    TranscriptPanel.find_next()
            }
            Keys.onEnterPressed: TranscriptPanel.find_next()
        }

        TextLabel {
            objectName: "placeholder"
            x: 8
            width: searchBox.width - 16
            height: 26
            text: searchInput.text === "" && searchInput.preeditText === "" ? "Find words" : ""
            color: "#5C6578"
            font.pixelSize: 13
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }

    // After the field: in a panel too narrow for both (a large scale on a
    // small screen) the buttons run past its edge rather than over the words
    // typed, which Enter and Shift+Enter still go through.
    Row {
        id: navRow

        x: searchBox.x + searchBox.width + 8
        y: 10
        height: 26
        spacing: 4

        TextLabel {
            objectName: "match_count"
            height: 26
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            color: TranscriptPanel.query !== "" && TranscriptPanel.match_count === 0 ? "#E0A0A0" : "#8A93A6"
            text: TranscriptPanel.query === "" ? ""
                : TranscriptPanel.match_count === 0 ? "None"
                : TranscriptPanel.match_index < 0 ? String(TranscriptPanel.match_count)
                : (TranscriptPanel.match_index + 1) + " of " + TranscriptPanel.match_count
        }

        ToggleChip {
            objectName: "find_previous"
            width: 28
            text: "‹"
            Accessible.name: "Previous match"
            onClicked: TranscriptPanel.find_previous()
        }

        ToggleChip {
            objectName: "find_next"
            width: 28
            text: "›"
            Accessible.name: "Next match"
            onClicked: TranscriptPanel.find_next()
        }
    }

    TextLabel {
        objectName: "source_label"
        x: 10
        y: 42
        width: root.width - 20
        height: 18
        font.pixelSize: 11
        color: "#8A93A6"
        elide: Text.ElideRight
        text: root.clip_source ? "Words of the selected clip" : "Words heard on the timeline"
    }

    ListView {
        id: words

        objectName: "transcript_words"
        x: 10
        y: 64
        width: root.width - 20
        height: Math.max(root.height - 64, 0)
        clip: true
        visible: root.has_words
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        spacing: 10
        cacheBuffer: 200
        model: TranscriptPanel.paragraphs

        WheelStepHandler {
            flickable: words
        }

        delegate: Column {
            id: paragraph

            required property string time
            required property var words
            required property int first

            // The index of the word at the point (x, y) of the paragraph, or -1.
            function word_at(x, y) {
                const at = paragraph.mapToItem(flow, x, y)
                const word = flow.childAt(at.x, at.y)
                const name = word !== null ? word.objectName : ""
                return name.startsWith("word_") ? Number(name.slice(5)) : -1
            }

            width: ListView.view.width - 12
            spacing: 2

            TextLabel {
                objectName: "paragraph_time"
                text: paragraph.time
                font.pixelSize: 11
                color: "#5C6578"
            }

            Flow {
                id: flow

                width: paragraph.width
                spacing: 0

                Repeater {
                    model: paragraph.words

                    Rectangle {
                        id: word

                        required property var modelData
                        readonly property int index_: word.modelData.i
                        readonly property bool selected: word.index_ >= TranscriptPanel.selection_first
                                                         && word.index_ <= TranscriptPanel.selection_last
                        readonly property bool heard: word.index_ === TranscriptPanel.current
                        readonly property bool matched: TranscriptPanel.is_match(word.index_, TranscriptPanel.match_revision)

                        objectName: "word_" + word.index_
                        width: label.implicitWidth + 6
                        height: label.implicitHeight + 4
                        radius: 3
                        color: word.selected ? "#3A6FC8" : word.heard ? "#66D4A017" : word.matched ? "#3DD4A017" : "transparent"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: word.modelData.t

                        TextLabel {
                            id: label

                            x: 3
                            y: 2
                            text: word.modelData.t
                            font.pixelSize: 14
                            color: word.selected || word.heard ? "#FFFFFF" : "#C8CED9"
                        }
                    }
                }
            }
        }

        onContentYChanged: vbar.offset = -words.contentY
    }

    ScrollBar {
        id: vbar

        objectName: "vertical_bar"
        visible: root.has_words && words.contentHeight > words.height
        x: root.width - 10
        y: words.y
        width: 10
        height: words.height
        content_length: words.contentHeight
        visible_length: words.height
        offset: -words.contentY
        background: "#992A3142"
        onOffsetChanged: if (-vbar.offset !== words.contentY) words.contentY = -vbar.offset
    }

    // Presses on the words: a click selects a word and moves the playhead to
    // it, a drag or Shift+click selects from the word first pressed.
    MouseArea {
        id: wordArea

        objectName: "word_area"
        x: words.x
        y: words.y
        width: words.width - 10
        height: words.height
        visible: root.has_words
        onPressed: mouse => {
            keyItem.forceActiveFocus()
            const index = root.word_at(mouse.x, mouse.y)
            if (index < 0) {
                TranscriptPanel.clear_selection()
                return
            }
            TranscriptPanel.press(index, (mouse.modifiers & Qt.ShiftModifier) !== 0)
        }
        onPositionChanged: mouse => {
            if (!wordArea.pressed)
                return
            const index = root.word_at(mouse.x, mouse.y)
            if (index >= 0)
                TranscriptPanel.drag_to(index)
        }
    }

    // Why there are no words and how to get them; in a short panel (200 %
    // on a small screen) the wheel brings the rest of it, Transcript among
    // it, into view.
    Flickable {
        id: emptyView

        objectName: "transcript_empty_view"
        x: 10
        y: 64
        width: root.width - 20
        height: Math.max(root.height - 64, 0)
        visible: !root.has_words
        clip: true
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: emptyColumn.height

        WheelStepHandler {
            flickable: emptyView
        }

        Column {
            id: emptyColumn

            objectName: "transcript_empty"
            width: emptyView.width
            spacing: 12

            TextLabel {
                objectName: "empty_text"
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: "#C8CED9"
                text: root.empty_text
            }

            ToggleChip {
                objectName: "transcribe_button"
                visible: root.can_transcribe
                text: "Transcribe"
                onClicked: root.transcribe()
            }

            TextLabel {
                objectName: "setup_text"
                width: parent.width
                visible: !TranscriptPanel.speech_server && (root.can_transcribe || root.working)
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: "#8A93A6"
                text: TranscriptPanel.speech_server_problem !== ""
                    ? "The speech server's settings could not be read: " + TranscriptPanel.speech_server_problem + ". Mend the file, then choose Transcribe."
                    : "No speech server is set up yet. Add a [transcription] table to ~/.tarvane/config.toml with its base_url and model (the README shows it for OpenAI, Speaches, LocalAI, vLLM and whisper.cpp), then choose Transcribe."
            }
        }
    }
}
