import QtQuick
import Tarvane

// The inspector's 14 × 14 flag box: filled with the accent while the flag is
// on, a faint white square while it is off, no check mark. It only reports
// clicks (and Space or Return once Tab reached it); the flag it shows comes
// from the clip record, so the box changes only once the application has
// applied the edit.
Rectangle {
    id: root

    property bool checked: false
    // What the flag is, read out by assistive technology ("Reduce noise").
    property string name

    signal clicked()

    // The actions of assistive technology: a click.
    function accessiblePressAction() {
        root.clicked()
    }
    function accessibleToggleAction() {
        root.clicked()
    }

    width: 14
    height: 14
    radius: 3
    border.width: 1
    color: root.checked ? "#D4A017" : Qt.rgba(1, 1, 1, 20 / 255)
    border.color: root.checked ? "#D4A017" : Qt.rgba(1, 1, 1, 47 / 255)

    Accessible.role: Accessible.CheckBox
    Accessible.name: root.name
    Accessible.checkable: true
    Accessible.checked: root.checked

    MouseArea {
        objectName: "area"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    TabStop {
        outset: 3
        radius: 4
        onActivated: root.clicked()
    }
}
