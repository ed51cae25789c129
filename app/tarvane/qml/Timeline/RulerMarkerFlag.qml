import QtQuick
import Tarvane
import Tarvane.Globals

// One marker of the ruler, anchored at its frame: a flag in the marker's
// colour with its name beside it. A right press on it removes the marker;
// other presses go on to the ruler below, which seeks.
Item {
    id: root

    property var marker

    width: 0

    // Asks the application to remove the marker; it goes away when the
    // timeline is published without it.
    function remove_marker() {
        AppState.bump_interaction()
        if (root.marker.id !== "")
            TimelineState.remove_marker(root.marker.id)
    }

    Rectangle {
        objectName: "marker_flag"
        x: -3
        y: 2
        width: 6
        height: 10
        radius: 1
        color: root.marker ? root.marker.color : "transparent"
    }

    Loader {
        objectName: "marker_name"
        active: !!root.marker && root.marker.name !== ""
        visible: active
        x: 5
        y: 1
        sourceComponent: TextLabel {
            width: Math.ceil(implicitWidth)
            height: Math.ceil(implicitHeight)
            font.pixelSize: 11
            color: root.marker.color // qmllint disable unqualified
            text: root.marker.name // qmllint disable unqualified
        }
    }

    MouseArea {
        objectName: "marker_hit_area"
        x: -8
        width: 16
        height: root.height
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onPressed: root.remove_marker()
    }
}
