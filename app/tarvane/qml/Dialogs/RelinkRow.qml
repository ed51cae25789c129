import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals

// One media item in the relink dialog's list. Only a missing item shows:
// its file name, its full path under it (both cut with an ellipsis, never
// wrapped) and "Locate…", which asks the application to let the user pick
// the file again. An item that is not missing takes no space, draws nothing
// and takes no clicks.
Item {
    id: root

    // The media record (id, name, path, missing) the row shows.
    property var item: null
    readonly property bool shown: root.item !== null && root.item.missing === true

    function locate() {
        EditorState.relink_file(root.item.id)
    }

    width: 472
    height: root.shown ? 48 : 0
    visible: root.shown

    RowLayout {
        objectName: "content"
        width: 472
        height: 48
        spacing: 8

        ColumnLayout {
            objectName: "text_column"
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            TextLabel {
                objectName: "name_label"
                Layout.fillWidth: true
                text: root.item ? root.item.name : ""
                font.pixelSize: 12
                font.weight: 500
                elide: Text.ElideRight
            }

            TextLabel {
                objectName: "path_label"
                Layout.fillWidth: true
                text: root.item ? root.item.path : ""
                font.pixelSize: 11
                color: "#5C6578"
                elide: Text.ElideRight
            }
        }

        DialogButton {
            objectName: "locate_button"
            Layout.alignment: Qt.AlignVCenter
            text: "Locate\u2026"
            look: "filled"
            onClicked: root.locate()
        }
    }
}
