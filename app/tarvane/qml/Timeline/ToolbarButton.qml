import QtQuick
import Tarvane
import Tarvane.Globals

// A text button of the timeline toolbar: as wide as its label plus 8 on each
// side, 24 high. A toggle shows its mode with an amber border, tint and
// label while `active`. Disabled, it is drawn at 35 % and ignores the
// pointer. There is no pressed look. Tab reaches it, and Space or Return
// then presses it. Assistive technology meets it as a button named by its
// title, checked while a toggle is on, that it can press.
Item {
    id: root

    property alias text: label.text
    property bool toggle: false
    property bool active: false
    // The command in words, where the label is a sign ("Zoom in" for "+"):
    // what the toolbar's overflow menu lists and a screen reader says.
    property string title: label.text
    // The key that runs the same command, shown beside it in the menu.
    property string shortcut: ""
    // One of a group of which one is on (the tool modes).
    property bool exclusive: false

    signal clicked()

    readonly property bool lit: toggle && active

    // The press action of assistive technology, found by this name (its
    // interface is in tool_button_accessible.hpp).
    function accessiblePressAction() {
        if (root.enabled)
            root.clicked()
    }

    Accessible.role: root.exclusive ? Accessible.RadioButton : Accessible.Button
    Accessible.name: root.title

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
        // The button says its title itself.
        Accessible.ignored: true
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

    // Outside the face, apart from a lit toggle's own amber border.
    TabStop {
        outset: 3
        radius: 5
        onActivated: root.clicked()
    }
}
