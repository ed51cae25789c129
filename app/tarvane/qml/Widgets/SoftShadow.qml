import QtQuick

// A soft shadow of a rounded rectangle of this item's size, shifted down by
// `offset_y`: a stack of translucent rounded rings spreading `spread` px past
// it, together `color` at the edge fading to nothing at `spread` px. Plain
// rectangles only, so it draws on every scene-graph backend, the software
// renderer's too.
Item {
    id: root

    property real radius: 6
    property real offset_y: 6
    property real spread: 24
    property color color: "#80000000"

    Repeater {
        model: 6

        // The delegate reads the root's geometry, which the linter of this
        // Qt cannot follow into it.
        // qmllint disable unqualified
        Rectangle {
            required property int index

            // Ring k spreads (k + 1) / 6 of the way.
            readonly property real ring: root.spread * (index + 1) / 6

            x: -ring
            y: root.offset_y - ring
            width: root.width + 2 * ring
            height: root.height + 2 * ring
            radius: root.radius + ring
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.color.a / 6)
        }
        // qmllint enable unqualified
    }
}
