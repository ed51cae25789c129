import QtQuick
import Tarvane
import QtQuick.Controls
import Tarvane.Globals

// A media tile's context menu: "Transcribe" for a file with sound and no
// transcript yet (its speech turned into words in the background, the tile
// showing how far), and "Remove from project". Media no clip uses goes at
// once; media that clips still use goes through the remove-media dialog,
// which names the clips that would go with it. The popup is modal without
// dimming, so a press outside only closes it.
Popup {
    id: root

    // The tile whose record the choice reads, at the moment of the choice.
    required property var tile
    // Whether the file can be transcribed now: it has sound, no transcript
    // and no transcription on its way.
    readonly property bool can_transcribe: root.tile.item.has_audio && !root.tile.item.has_transcript
        && !AnalysisJobs.running(root.tile.item.id, "transcribe", AnalysisJobs.revision)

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

    width: 184
    // 28 px per row and 4 px above and below them.
    height: (root.can_transcribe ? 2 : 1) * 28 + 8
    padding: 0
    modal: true
    dim: false
    closePolicy: Popup.CloseOnPressOutside
    onClosed: root.destroy()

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
                objectName: "remove_row"
                onClicked: root.choose()
            }
        }
    }
}
