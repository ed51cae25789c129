import QtQuick
import QtQuick.Layouts
import Tarvane

// The header row of the Export, Canvas and Settings dialogs: the title on
// the left and the 26 × 26 close glyph at the right end. While the close
// glyph is disabled it is drawn at `disabled_opacity` and shows no hover.
Item {
    id: root

    property string title
    property bool close_enabled: true
    property real disabled_opacity: 0.3

    signal close_clicked

    Layout.fillWidth: true
    implicitHeight: Math.max(26, title_label.implicitHeight)
    Layout.preferredHeight: root.implicitHeight

    TextLabel {
        id: title_label

        objectName: "title_label"
        width: root.width - 26
        height: root.height
        text: root.title
        font.pixelSize: 15
        font.weight: 600
        verticalAlignment: Text.AlignVCenter
    }

    Item {
        objectName: "close_button"
        x: root.width - 26
        width: 26
        height: 26
        opacity: root.close_enabled ? 1 : root.disabled_opacity

        Rectangle {
            objectName: "close_face"
            anchors.fill: parent
            radius: 3
            color: close_touch.containsMouse && root.close_enabled ? "#14FFFFFF" : "transparent"

            TextLabel {
                anchors.fill: parent
                text: "\u2715"
                font.pixelSize: 12
                font.weight: 500
                color: "#9AA3B5"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            MouseArea {
                id: close_touch

                objectName: "close_touch"
                anchors.fill: parent
                enabled: root.close_enabled
                hoverEnabled: true
                onClicked: root.close_clicked()
            }
        }
    }
}
