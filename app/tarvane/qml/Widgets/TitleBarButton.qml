import QtQuick

// Placeholder until the shared title-bar button lands: one glyph on a flat
// face that lights up under the pointer.
Rectangle {
    id: root

    property string glyph: ""
    property bool is_close: false

    signal clicked()

    implicitWidth: 44
    implicitHeight: 40
    color: area.containsMouse ? (root.is_close ? "#E81123" : "#14FFFFFF") : "transparent"

    TextLabel {
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 12
        font.weight: 500
        color: area.containsMouse ? "#EEF0F4" : "#9AA3B5"
        text: root.glyph
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
