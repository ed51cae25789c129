import QtQuick
import Qt5Compat.GraphicalEffects

// The soft shadow under a floating card or panel: a blurred rounded
// rectangle of the card's size, shifted down by `offset_y`. The software
// renderer cannot run the blur; there the shadow is a stack of rings
// spreading as far as the blur (SoftShadow).
Item {
    id: root

    property real radius: 8
    property real offset_y: 8
    property real blur: 32
    property color color: "#80000000"

    readonly property bool blurs: GraphicsInfo.api !== GraphicsInfo.Software

    SoftShadow {
        anchors.fill: parent
        visible: !root.blurs
        radius: root.radius
        offset_y: root.offset_y
        spread: root.blur
        color: root.color
    }

    Loader {
        anchors.fill: parent
        active: root.blurs
        visible: active
        asynchronous: false

        // The effect types carry no type information for the linter.
        // qmllint disable unqualified
        sourceComponent: RectangularGlow {
            y: root.offset_y
            width: root.width
            height: root.height
            glowRadius: root.blur / 2
            spread: 0
            color: root.color
            cornerRadius: root.radius + glowRadius
        }
        // qmllint enable unqualified
    }
}
