import QtQuick
import Tarvane
import Tarvane.Globals

// A 32 × 28 caption-style button ("B", "TT", "|<" …): dark grey while the
// clip's style has the button's value, a light wash otherwise that brightens
// under the pointer. The caption is plain text in the shared caption font,
// so "B" is not drawn bold nor "I" italic. A click asks for the edit and
// counts as one interaction. To assistive technology it is a toggle button
// named by what it does ("Bold"), checked while active, pressed as clicked.
Item {
    id: root

    property string caption
    // What the button does, in words: the name assistive technology reads.
    property string spoken: root.caption
    property bool active: false

    signal activated

    // The press action of assistive technology, found by this name (so it is
    // listed once): a click.
    function accessiblePressAction() {
        root.activated()
        AppState.bump_interaction()
    }

    width: 32
    height: 28

    Accessible.role: Accessible.Button
    Accessible.name: root.spoken
    Accessible.checkable: true
    Accessible.checked: root.active

    Rectangle {
        objectName: "box"
        width: 32
        height: 28
        radius: 3
        color: root.active ? "#4A4A4A" : touch.containsMouse ? "#1CFFFFFF" : "#10FFFFFF"

        TextLabel {
            objectName: "caption"
            width: 32
            height: 28
            text: root.caption
            font.pixelSize: 12
            font.weight: 500
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // The button reads out its name itself.
            Accessible.ignored: true
        }

        MouseArea {
            id: touch

            objectName: "touch"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                root.activated()
                AppState.bump_interaction()
            }
        }
    }
}
