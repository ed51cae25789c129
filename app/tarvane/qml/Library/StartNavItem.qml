import QtQuick
import Tarvane

// One entry of the start screen's navigation column: a 34 px row with its
// label and, while `badge` is not empty, a pill at its right end. The host
// decides which entry is current (`active`) and whether it reacts at all.
Rectangle {
    id: root

    property string label: ""
    property string badge: ""
    property bool active: false

    signal clicked()

    height: 34
    radius: 6
    color: root.active ? "#12FFFFFF"
         : (root.enabled && area.containsMouse) ? "#0AFFFFFF" : "transparent"

    TextLabel {
        id: labelText

        objectName: "label_text"
        x: 10
        y: (root.height - height) / 2
        width: implicitWidth
        height: implicitHeight
        verticalAlignment: Text.AlignVCenter
        color: root.active ? "#D4A017" : root.enabled ? "#EEF0F4" : "#5C6578"
        font.pixelSize: 12
        font.weight: 500
        text: root.label
    }

    Loader {
        objectName: "nav_badge"
        active: root.badge !== ""
        visible: active
        asynchronous: false
        x: root.width - 10 - width
        y: labelText.y
        sourceComponent: StartBadge {
            height: labelText.height // qmllint disable unqualified
            text: root.badge // qmllint disable unqualified
        }
    }

    MouseArea {
        id: area

        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }
}
