import QtQuick
import Tarvane

// The one-letter toggle of a track header row. It only shows the flag its
// owner hands in and reports clicks: a click never changes its look, which
// follows when the application publishes the track again.
Item {
    id: root

    property string letter
    property bool active: false

    signal toggled()

    implicitWidth: 18
    implicitHeight: 18

    Rectangle {
        anchors.fill: parent
        radius: 3
        // Active wins over hover: #D4A017 at alpha byte 33, white at 26.
        color: root.active ? "#21D4A017" : (touch.containsMouse ? "#1AFFFFFF" : "transparent")
    }

    TextLabel {
        anchors.fill: parent
        text: root.letter
        font.pixelSize: 10
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.active ? "#D4A017" : "#9AA3B5"
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.toggled()
    }
}
