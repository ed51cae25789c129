import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals

// One marker of the ruler, anchored at its frame: a flag in the marker's
// colour with its name beside it, whole in a tooltip over the flag. A right
// press on it removes the marker; other presses go on to the ruler below,
// which seeks and, on a double click over the flag or its name, opens the
// field that names the marker.
Item {
    id: root

    property var marker
    // The pixels its name may take before the next marker's flag; the name
    // is elided there rather than drawn over it.
    property real room: Infinity

    width: 0

    // Whether the name field is open in place of the name; the open field
    // lies over the playhead and the other markers.
    property bool naming: false
    z: root.naming ? 1 : 0

    // Asks the application to remove the marker; it goes away when the
    // timeline is published without it.
    function remove_marker() {
        AppState.bump_interaction()
        if (root.marker.id !== "")
            TimelineState.remove_marker(root.marker.id)
    }

    // Whether a point `dx` right of the marker's frame lies on its flag or
    // its name.
    function holds(dx) {
        const right = name_label.active ? Math.max(8, name_label.x + name_label.width) : 8
        return dx >= -8 && dx < right
    }

    // Asks the application to give the marker `name`; the ruler shows it
    // when the timeline is published with it.
    function rename_marker(name) {
        root.naming = false
        AppState.bump_interaction()
        if (root.marker.id !== "" && name !== root.marker.name)
            TimelineState.rename_marker(root.marker.id, name)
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
        id: name_label
        objectName: "marker_name"
        active: !!root.marker && root.marker.name !== "" && !root.naming
        visible: active
        x: 5
        y: 1
        sourceComponent: TextLabel {
            width: Math.max(0, Math.min(Math.ceil(implicitWidth), root.room)) // qmllint disable unqualified
            height: Math.ceil(implicitHeight)
            elide: Text.ElideRight
            font.pixelSize: 11
            color: root.marker.color // qmllint disable unqualified
            text: root.marker.name // qmllint disable unqualified
        }
    }

    Loader {
        objectName: "marker_name_field"
        active: root.naming
        visible: active
        x: 5
        y: 1
        sourceComponent: RulerMarkerNameField {
            name: root.marker.name // qmllint disable unqualified
            onCommitted: name => root.rename_marker(name) // qmllint disable unqualified
            onCancelled: root.naming = false // qmllint disable unqualified
        }
    }

    // The name reads whole in a tooltip while the pointer rests on the flag:
    // beside it the name is cut short before the next marker.
    MouseArea {
        id: hit_area
        objectName: "marker_hit_area"
        x: -8
        width: 16
        height: root.height
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        hoverEnabled: true
        onPressed: root.remove_marker()

        ToolTip.visible: hit_area.containsMouse && !!root.marker && root.marker.name !== "" && !root.naming
        ToolTip.delay: 500
        ToolTip.text: root.marker ? root.marker.name : ""
    }
}
