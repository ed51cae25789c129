import QtQuick
import Tarvane

// A small outlined chip whose width follows its text (16 px on each side),
// drawn in the accent colour while `active`. It keeps no state: the user
// binds `active` to a model flag and flips that flag on `clicked`. Inactive
// and never bound, it is the inspector's plain text button (Fit, Fill).
// Tab reaches it, and Space or Return then clicks it.
Rectangle {
    id: root

    property string text
    property bool active: false

    signal clicked

    // The press action of assistive technology: a click.
    function accessiblePressAction() {
        root.clicked()
    }

    width: label.implicitWidth + 32
    height: 26
    radius: 3
    border.width: 1
    border.color: root.active ? "#D4A017" : "#22FFFFFF"
    color: root.active ? "#1FD4A017" : area.containsMouse ? "#14FFFFFF" : "transparent"

    // A button of its text to assistive technology (Fit, Fill, Detect beats,
    // Duck under voice), pressed as a click is.
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    TextLabel {
        id: label

        objectName: "chip_text"
        width: root.width
        height: 26
        text: root.text
        font.pixelSize: 12
        font.weight: 500
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.active ? "#D4A017" : "#EEF0F4"
        // The chip reads out its text itself.
        Accessible.ignored: true
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }

    TabStop {
        onActivated: root.clicked()
    }
}
