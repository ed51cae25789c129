import QtQuick
import Tarvane
import QtQuick.Controls
import Tarvane.Globals
import Tarvane.Editor

// A media tile's context menu: "Transcribe" for a file with sound and no
// transcript yet (its speech turned into words in the background, the tile
// showing how far), "Describe footage" for a video (a line for each of its
// shots from a chat model that takes pictures; while none is set up, it
// reads "Describe footage…" and says how to set one up), and "Remove from project". Media no clip uses goes at
// once; media that clips still use goes through the remove-media dialog,
// which names the clips that would go with it. The popup is modal without
// dimming, so a press outside only closes it; Escape closes it too.
Popup {
    id: root

    // The tile whose record the choice reads, at the moment of the choice.
    required property var tile
    // Whether the file can be transcribed now: it has sound, no transcript
    // and no transcription on its way.
    readonly property bool can_transcribe: root.tile.item.has_audio && !root.tile.item.has_transcript
        && !AnalysisJobs.running(root.tile.item.id, "transcribe", AnalysisJobs.revision)

    // Whether the file is a video whose shots can be described now: no
    // description of it on its way.
    readonly property bool can_describe: !root.tile.item.is_image && root.tile.item.width > 0
        && !AnalysisJobs.running(root.tile.item.id, "describe_footage", AnalysisJobs.revision)
    readonly property int rows: 1 + (root.can_transcribe ? 1 : 0) + (root.can_describe ? 1 : 0)

    function choose() {
        AppState.bump_interaction()
        const item = root.tile.item
        if (item.uses > 0) {
            AppState.remove_media_id = item.id
            AppState.remove_media_name = item.name
            AppState.remove_media_clip_count = item.uses
            AppState.remove_media_dialog_open = true
        } else {
            EditorState.delete_media(item.id, false)
        }
        root.close()
    }

    function transcribe() {
        AppState.bump_interaction()
        AnalysisJobs.start(root.tile.item.id, "transcribe")
        root.close()
    }

    // Without a model that takes pictures, the error dialog says how to set one up.
    function describe() {
        AppState.bump_interaction()
        if (AnalysisJobs.vision_model)
            AnalysisJobs.start(root.tile.item.id, "describe_footage")
        else
            EditorState.error_message = AnalysisJobs.vision_setup
        root.close()
    }

    width: 184
    // 28 px per row and 4 px above and below them.
    height: root.rows * 28 + 8
    padding: 0
    modal: true
    dim: false
    // It takes the keyboard while open, so Escape closes it alone.
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onClosed: root.destroy()
    Component.onCompleted: AnalysisJobs.look_for_vision_model()

    background: PopupPanel {}

    contentItem: Item {
        Column {
            x: 4
            y: 4

            MediaTileMenuRow {
                objectName: "transcribe_row"
                visible: root.can_transcribe
                text: "Transcribe"
                onClicked: root.transcribe()
            }

            MediaTileMenuRow {
                objectName: "describe_footage_row"
                visible: root.can_describe
                text: AnalysisJobs.vision_model ? "Describe footage" : "Describe footage\u2026"
                onClicked: root.describe()
            }

            MediaTileMenuRow {
                objectName: "remove_row"
                onClicked: root.choose()
            }
        }
    }
}
