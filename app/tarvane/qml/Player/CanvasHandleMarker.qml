import QtQuick

// One round marker of the transform gizmo, centred on a viewport point at
// fractional precision: the corner discs, the pivot ring and the rotation
// knob differ only in size and colours. Purely visual: presses fall through
// to the player's canvas area, which does the hit testing.
Rectangle {
    id: root

    property real centre_x: 0
    property real centre_y: 0
    property real side: 10

    x: root.centre_x - root.side / 2
    y: root.centre_y - root.side / 2
    width: root.side
    height: root.side
    radius: root.side / 2
    antialiasing: true
}
