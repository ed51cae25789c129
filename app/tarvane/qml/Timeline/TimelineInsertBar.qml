import QtQuick
import Tarvane
import Tarvane.Globals

// An insertion bar: 3 px wide, centred on `frame`, reaching 2 px above and
// below a clip box of `lane`.
Rectangle {
    id: root

    property int frame: 0
    property int lane: 0

    x: root.frame * TimelineState.zoom - 1.5
    y: (root.lane + 1) * 68 - 2
    width: 3
    height: 59
    color: "#D4A017"
}
