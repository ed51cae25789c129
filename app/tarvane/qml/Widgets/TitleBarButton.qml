import QtQuick
import QtQuick.Layouts

// A window-control button of the editor's own title bar: one glyph on a
// flat face that lights up under the pointer, red for the close button. It
// only reports clicks; the title bar connects them to WindowChrome.
Rectangle {
    id: root

    property string glyph: ""
    property bool is_close: false

    signal clicked()

    implicitWidth: 44
    implicitHeight: label.implicitHeight
    // A layout never stretches or shrinks the button.
    Layout.minimumWidth: 44
    Layout.maximumWidth: 44
    color: area.containsMouse ? (root.is_close ? "#E81123" : "#14FFFFFF") : "transparent"

    TextLabel {
        id: label

        objectName: "glyph"
        width: 44
        height: root.height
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
        acceptedButtons: Qt.LeftButton
        onClicked: root.clicked()
    }
}
