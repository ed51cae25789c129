import QtQuick
import Tarvane.Editor

// The rubber band of a marquee selection, the same whichever corner is the
// anchor.
Rectangle {
    id: root

    required property var panel
    readonly property real band_left: Math.min(TimelineInteraction.marquee_start_x,
                                               TimelineInteraction.marquee_end_x)
    readonly property real band_top: Math.min(TimelineInteraction.marquee_start_y,
                                              TimelineInteraction.marquee_end_y)

    x: root.band_left
    y: root.band_top
    width: Math.max(TimelineInteraction.marquee_start_x, TimelineInteraction.marquee_end_x)
           - root.band_left
    height: Math.max(TimelineInteraction.marquee_start_y, TimelineInteraction.marquee_end_y)
            - root.band_top
    color: UiColor.with_alpha("#D4A017", 0.1)
    border.width: 1
    border.color: "#D4A017"
}
