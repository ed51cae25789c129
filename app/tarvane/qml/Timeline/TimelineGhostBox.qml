import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// A clip-shaped box of the timeline's drag feedback, in lane-content
// coordinates: `start` and `duration` in frames, `lane` the track row, drawn
// 55 high from the lane's top, filled with `fill` at alpha `fill_alpha`.
Rectangle {
    id: root

    property int start: 0
    property int duration: 0
    property int lane: 0
    property color fill: "transparent"
    property real fill_alpha: 0.3

    x: root.start * TimelineState.zoom
    y: (root.lane + 1) * 68
    width: root.duration * TimelineState.zoom
    height: 55
    radius: 4
    color: UiColor.with_alpha(root.fill, root.fill_alpha)
    border.width: 1
    border.color: "#FFFFFF"
}
