import QtQuick
import Tarvane

// The inspector's body while the selection names a clip the project no
// longer holds (removed by an edit, an undo or the assistant).
Item {
    id: root

    property real body_width: 0
    property real body_height: 0

    width: root.body_width
    height: root.body_height

    PanelHeader {
        objectName: "header"
        width: root.body_width
        height: 50
        title: "Inspector"
        header_width: root.body_width
    }

    Item {
        objectName: "message_area"
        y: 50
        width: root.body_width
        height: Math.max(0, root.body_height - 50)

        TextLabel {
            objectName: "message_text"
            x: 16
            y: 16
            width: root.body_width - 32
            text: "Selected clip not found"
            color: "#5C6578"
            font.pixelSize: 13
            wrapMode: Text.NoWrap
        }
    }
}
