import QtQuick
import Tarvane
import QtQuick.Controls
import Tarvane.Globals

// A media tile's context menu with its one entry, "Remove from project".
// Media no clip uses goes at once; media that clips still use goes through
// the remove-media dialog, which names the clips that would go with it. The
// popup is modal without dimming, so a press outside only closes it.
Popup {
    id: root

    // The tile whose record the choice reads, at the moment of the choice.
    required property var tile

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

    width: 184
    height: 36
    padding: 0
    modal: true
    dim: false
    closePolicy: Popup.CloseOnPressOutside
    onClosed: root.destroy()

    background: PopupPanel {}

    contentItem: Item {
        MediaTileMenuRow {
            objectName: "remove_row"
            x: 4
            y: 4
            onClicked: root.choose()
        }
    }
}
