import QtQuick

// The face of a small popup: a #1A2030 panel with a faint border, rounded 6,
// over a soft shadow 6 px below it. The shadow is a stack of translucent
// rounded rings spreading 24 px, so it draws on every scene-graph backend.
Item {
    id: root

    Repeater {
        model: 6

        Rectangle {
            required property int index

            // Ring k spreads 4 (k + 1) px past the panel; together the rings
            // fade from about half black at the edge to nothing at 24 px.
            readonly property real spread: 4 * (index + 1)

            x: -spread
            y: 6 - spread
            width: root.width + 2 * spread // qmllint disable unqualified
            height: root.height + 2 * spread // qmllint disable unqualified
            radius: 6 + spread
            color: Qt.rgba(0, 0, 0, 0.5 / 6)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "#1A2030"
        border.width: 1
        border.color: "#1FFFFFFF"
    }
}
