import QtQuick

// A 28 × 28 round button of the prompt box with a 16 × 16 icon at (6, 6).
// No pressed look; the owner decides the colours.
Item {
    id: root

    property color color
    property bool can_click: true
    readonly property bool hovered: area.containsMouse
    default property alias icon: icon_slot.data

    signal clicked()

    width: 28
    height: 28

    Rectangle {
        objectName: "disc"
        anchors.fill: parent
        radius: 14
        color: root.color
    }

    Item {
        id: icon_slot

        x: 6
        y: 6
        width: 16
        height: 16
    }

    MouseArea {
        id: area

        objectName: "touch"
        anchors.fill: parent
        enabled: root.can_click
        hoverEnabled: true
        cursorShape: root.can_click ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }
}
