import QtQuick
import Tarvane.Globals

// The window's edges and corners while it has no frame of its own: a drag
// from the outermost pixels resizes the window from that edge or corner.
// The window system takes the resize over once the pointer has moved past
// the drag threshold, so a click on an edge resizes nothing. The title bar's
// window buttons keep their whole area: the top edge stops where they begin
// and the right edge starts below them. Only a normal window resizes; the
// host hides this while the window is maximised or full screen.
Item {
    id: root

    // How far in from the window's border an edge reaches.
    readonly property real band: 5
    // A corner covers this much along each of its two edges.
    readonly property real corner: 12
    // The window buttons' area at the top right (0 wide without them).
    property real buttons_width: 0
    property real buttons_height: 40
    readonly property bool has_buttons: root.buttons_width > 0

    component Edge: MouseArea {
        id: edge

        // The edge the resize starts from; a corner names its second edge in
        // `corner_edge`. Each is a constant the QML compiler resolves ahead of
        // time (a union written in the binding would leave it to the
        // interpreter, which builds the Qt namespace's enum tables on the first
        // frame's path); the union is made only when a resize begins.
        required property int edges
        property int corner_edge: 0
        property point press_point: Qt.point(0, 0)
        property bool resizing: false

        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        onPressed: mouse => {
            edge.press_point = Qt.point(mouse.x, mouse.y)
            edge.resizing = false
        }
        onPositionChanged: mouse => {
            if (!edge.pressed || edge.resizing)
                return
            const threshold = Qt.styleHints.startDragDistance
            if (Math.abs(mouse.x - edge.press_point.x) > threshold
                    || Math.abs(mouse.y - edge.press_point.y) > threshold) {
                edge.resizing = true
                WindowChrome.begin_resize(edge.edges | edge.corner_edge)
            }
        }
    }

    Edge {
        objectName: "left_edge"
        edges: Qt.LeftEdge
        y: root.corner
        width: root.band
        height: root.height - 2 * root.corner
        cursorShape: Qt.SizeHorCursor
    }
    Edge {
        objectName: "right_edge"
        edges: Qt.RightEdge
        x: root.width - root.band
        y: root.has_buttons ? root.buttons_height : root.corner
        width: root.band
        height: root.height - root.corner - y
        cursorShape: Qt.SizeHorCursor
    }
    Edge {
        objectName: "top_edge"
        edges: Qt.TopEdge
        x: root.corner
        width: (root.has_buttons ? root.width - root.buttons_width : root.width - root.corner) - x
        height: root.band
        cursorShape: Qt.SizeVerCursor
    }
    Edge {
        objectName: "bottom_edge"
        edges: Qt.BottomEdge
        x: root.corner
        y: root.height - root.band
        width: root.width - 2 * root.corner
        height: root.band
        cursorShape: Qt.SizeVerCursor
    }
    Edge {
        objectName: "top_left_corner"
        edges: Qt.TopEdge
        corner_edge: Qt.LeftEdge
        width: root.corner
        height: root.band
        cursorShape: Qt.SizeFDiagCursor
    }
    Edge {
        objectName: "left_top_corner"
        edges: Qt.TopEdge
        corner_edge: Qt.LeftEdge
        y: root.band
        width: root.band
        height: root.corner - root.band
        cursorShape: Qt.SizeFDiagCursor
    }
    Edge {
        objectName: "top_right_corner"
        visible: !root.has_buttons
        edges: Qt.TopEdge
        corner_edge: Qt.RightEdge
        x: root.width - root.corner
        width: root.corner
        height: root.band
        cursorShape: Qt.SizeBDiagCursor
    }
    Edge {
        objectName: "right_top_corner"
        visible: !root.has_buttons
        edges: Qt.TopEdge
        corner_edge: Qt.RightEdge
        x: root.width - root.band
        y: root.band
        width: root.band
        height: root.corner - root.band
        cursorShape: Qt.SizeBDiagCursor
    }
    Edge {
        objectName: "bottom_left_corner"
        edges: Qt.BottomEdge
        corner_edge: Qt.LeftEdge
        y: root.height - root.band
        width: root.corner
        height: root.band
        cursorShape: Qt.SizeBDiagCursor
    }
    Edge {
        objectName: "left_bottom_corner"
        edges: Qt.BottomEdge
        corner_edge: Qt.LeftEdge
        y: root.height - root.corner
        width: root.band
        height: root.corner - root.band
        cursorShape: Qt.SizeBDiagCursor
    }
    Edge {
        objectName: "bottom_right_corner"
        edges: Qt.BottomEdge
        corner_edge: Qt.RightEdge
        x: root.width - root.corner
        y: root.height - root.band
        width: root.corner
        height: root.band
        cursorShape: Qt.SizeFDiagCursor
    }
    Edge {
        objectName: "right_bottom_corner"
        edges: Qt.BottomEdge
        corner_edge: Qt.RightEdge
        x: root.width - root.band
        y: root.height - root.corner
        width: root.band
        height: root.corner - root.band
        cursorShape: Qt.SizeFDiagCursor
    }
}
