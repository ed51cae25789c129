import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The audio inspector's "Speech to text" tab: the words of the clip's file
// once it is transcribed; before that, "Transcribe" (the speech server of
// the [transcription] table does the work in the background), and while it
// works, how far it is and a way to cancel. Every word is plain text. Once
// there are words, "Captions from speech" makes the selection's captions.
Item {
    id: root

    required property string media_id
    property bool has_audio: true
    readonly property var job: AnalysisJobs.job_of(root.media_id, AnalysisJobs.revision)
    readonly property bool working: root.job.kind === "transcribe"
    readonly property bool transcribed: AnalysisJobs.transcripts[root.media_id] !== undefined
    readonly property string words: root.transcribed ? AnalysisJobs.transcripts[root.media_id] : ""

    implicitHeight: content.implicitHeight

    Column {
        id: content

        width: root.width
        spacing: 12

        InspectorSectionHeader {
            objectName: "header"
            width: root.width
            title: "Speech to text"
        }

        TextLabel {
            objectName: "status_label"
            width: root.width
            wrapMode: Text.Wrap
            color: "#8A93A6"
            font.pixelSize: 12
            text: !root.has_audio ? "This clip has no sound."
                : root.working ? (root.job.progress < 0 ? root.job.label
                                  : root.job.label + " " + Math.floor(root.job.progress * 100) + " %")
                : !root.transcribed ? "The words of this clip's file have not been transcribed yet."
                : root.words === "" ? "No speech was heard in this file."
                : "The words of this clip's file:"
        }

        Row {
            spacing: 8
            visible: root.has_audio && !root.transcribed

            ToggleChip {
                objectName: "transcribe_button"
                visible: !root.working
                text: "Transcribe"
                onClicked: {
                    AppState.bump_interaction()
                    AnalysisJobs.start(root.media_id, "transcribe")
                }
            }

            ToggleChip {
                objectName: "cancel_button"
                visible: root.working
                text: "Cancel"
                onClicked: {
                    AppState.bump_interaction()
                    AnalysisJobs.cancel(root.media_id, "transcribe")
                }
            }
        }

        ToggleChip {
            objectName: "captions_button"
            visible: root.words !== ""
            text: "Captions from speech"
            onClicked: {
                AppState.bump_interaction()
                EditorCommands.captions_from_speech()
            }
        }

        TextLabel {
            objectName: "words_label"
            visible: root.words !== ""
            width: root.width
            wrapMode: Text.Wrap
            font.pixelSize: 13
            lineHeight: 1.3
            text: root.words
        }
    }
}
