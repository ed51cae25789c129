import QtQuick

// The face of a small popup: a #1A2030 panel with a faint border, rounded 6,
// over a soft shadow 6 px below it, spreading 24 px.
Item {
    SoftShadow {
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "#1A2030"
        border.width: 1
        border.color: "#1FFFFFFF"
    }
}
