import QtQuick
import Tarvane

// A header button of the top bar: its label plus 16 px on each side, 26 px
// high. Its touch area takes presses of every button, but only a left click
// reaches `clicked`. Tab reaches it, and Space or Return then clicks it. A
// disabled button is drawn at 35 % and ignores the pointer and the keys.
Item {
    id: root

    property string label: ""
    property color label_color: "#EEF0F4"
    property color face_color: "transparent"
    property color hover_color: "#14FFFFFF"
    property color border_color: "#22FFFFFF"
    property int border_width: 1
    readonly property bool hovered: area.containsMouse && root.enabled

    signal clicked()

    // The press action of assistive technology, found by this name (so it is
    // listed once): a left click.
    function accessiblePressAction() {
        if (root.enabled)
            root.clicked()
    }

    width: Math.ceil(caption.implicitWidth) + 32
    height: 26
    opacity: root.enabled ? 1 : 0.35

    Accessible.role: Accessible.Button
    Accessible.name: root.label

    Rectangle {
        anchors.fill: parent
        radius: 3
        color: root.hovered ? root.hover_color : root.face_color
        border.width: root.border_width
        border.color: root.border_color

        TextLabel {
            id: caption

            objectName: "caption"
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: 500
            color: root.label_color
            text: root.label
            // The button reads out its label itself.
            Accessible.ignored: true
        }
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                root.clicked()
        }
    }

    // Outside the face, so that it shows on Export's accent face too.
    TabStop {
        outset: 3
        radius: 5
        onActivated: root.clicked()
    }
}
