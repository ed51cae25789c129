import QtQuick
import Tarvane
import Tarvane.Globals

// A text button of the timeline toolbar: as wide as its label plus 8 on each
// side, 24 high. A toggle shows its mode with an amber border, tint and
// label while `active`. Disabled, it is drawn at 35 % and ignores the
// pointer. There is no pressed look and no focus.
Item {
    id: root

    property alias text: label.text
    property bool toggle: false
    property bool active: false

    signal clicked()

    readonly property bool lit: toggle && active

    width: Math.ceil(label.implicitWidth) + 16
    height: 24
    opacity: enabled ? 1 : 0.35

    Rectangle {
        anchors.fill: parent
        radius: 3
        border.color: "#D4A017"
        border.width: root.lit ? 1 : 0
        // The amber tint (alpha byte 51) wins over the hover white (20).
        color: root.lit ? "#33D4A017" : (touch.containsMouse && root.enabled ? "#14FFFFFF" : "transparent")
    }

    TextLabel {
        id: label
        anchors.fill: parent
        font.pixelSize: 12
        font.weight: 500
        color: root.lit ? "#D4A017" : "#EEF0F4"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        onClicked: {
            AppState.bump_interaction()
            root.clicked()
        }
    }
}
