import QtQuick
import Tarvane
import Tarvane.Globals

// A snap line: 1 px wide at `frame`, over the whole height of the lanes.
Rectangle {
    id: root

    required property var panel
    property int frame: 0

    x: root.frame * TimelineState.zoom
    width: 1
    height: root.panel.lanes_content_height
    color: "#D4A017"
}
