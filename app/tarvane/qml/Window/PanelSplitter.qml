import QtQuick

// A 5 px drag bar between two panels. A left-button drag turns the pointer's
// travel into a new panel size, clamped to [minimum, maximum]; the host owns
// the size and writes `requested` back into it. Pointer positions are taken
// in window coordinates, because the bar itself moves while the panel it
// resizes grows or shrinks.
Rectangle {
    id: root

    // The panel size this bar edits.
    property real size: 0
    property real minimum: PanelSizes.SideLeast
    property real maximum: 800
    // True for a bar between panels side by side (it edits a width).
    property bool vertical: true
    // +1 when dragging right or down enlarges the panel, -1 when dragging
    // left or up does.
    property int grow_direction: 1
    property real drag_start_pointer: 0
    property real drag_start_size: 0

    signal requested(real size)

    function pointer_along(mouse) {
        const p = area.mapToItem(null, mouse.x, mouse.y)
        return root.vertical ? p.x : p.y
    }

    color: area.containsMouse ? "#1C2230" : "#12161F"

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: root.vertical ? Qt.SplitHCursor : Qt.SplitVCursor
        onPressed: mouse => {
            root.drag_start_size = root.size
            root.drag_start_pointer = root.pointer_along(mouse)
        }
        onPositionChanged: mouse => {
            if (!area.pressed)
                return
            const travel = root.pointer_along(mouse) - root.drag_start_pointer
            const wanted = root.drag_start_size + root.grow_direction * travel
            root.requested(Math.min(Math.max(wanted, root.minimum), root.maximum))
        }
    }
}
