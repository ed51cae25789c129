import QtQuick
import Tarvane.Globals

// The window's edges and corners while it has no frame of its own: a press
// on the outermost pixels starts the window system's resize from that edge
// or corner. Only a normal window resizes; the host hides this while the
// window is maximised or full screen.
Item {
    id: root

    // How far in from the window's border an edge reaches.
    readonly property real band: 5
    // A corner covers this much along each of its two edges.
    readonly property real corner: 12

    component Edge: MouseArea {
        id: edge

        required property int edges

        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        onPressed: WindowChrome.begin_resize(edge.edges)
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
        y: root.corner
        width: root.band
        height: root.height - 2 * root.corner
        cursorShape: Qt.SizeHorCursor
    }
    Edge {
        objectName: "top_edge"
        edges: Qt.TopEdge
        x: root.corner
        width: root.width - 2 * root.corner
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
        edges: Qt.TopEdge | Qt.LeftEdge
        width: root.corner
        height: root.band
        cursorShape: Qt.SizeFDiagCursor
    }
    Edge {
        objectName: "left_top_corner"
        edges: Qt.TopEdge | Qt.LeftEdge
        y: root.band
        width: root.band
        height: root.corner - root.band
        cursorShape: Qt.SizeFDiagCursor
    }
    Edge {
        objectName: "top_right_corner"
        edges: Qt.TopEdge | Qt.RightEdge
        x: root.width - root.corner
        width: root.corner
        height: root.band
        cursorShape: Qt.SizeBDiagCursor
    }
    Edge {
        objectName: "right_top_corner"
        edges: Qt.TopEdge | Qt.RightEdge
        x: root.width - root.band
        y: root.band
        width: root.band
        height: root.corner - root.band
        cursorShape: Qt.SizeBDiagCursor
    }
    Edge {
        objectName: "bottom_left_corner"
        edges: Qt.BottomEdge | Qt.LeftEdge
        y: root.height - root.band
        width: root.corner
        height: root.band
        cursorShape: Qt.SizeBDiagCursor
    }
    Edge {
        objectName: "left_bottom_corner"
        edges: Qt.BottomEdge | Qt.LeftEdge
        y: root.height - root.corner
        width: root.band
        height: root.corner - root.band
        cursorShape: Qt.SizeBDiagCursor
    }
    Edge {
        objectName: "bottom_right_corner"
        edges: Qt.BottomEdge | Qt.RightEdge
        x: root.width - root.corner
        y: root.height - root.band
        width: root.corner
        height: root.band
        cursorShape: Qt.SizeFDiagCursor
    }
    Edge {
        objectName: "right_bottom_corner"
        edges: Qt.BottomEdge | Qt.RightEdge
        x: root.width - root.band
        y: root.height - root.corner
        width: root.band
        height: root.corner - root.band
        cursorShape: Qt.SizeFDiagCursor
    }
}
