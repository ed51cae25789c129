import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The moved clip following the pointer, with its name centred on it (and
// overhanging it when the clip is narrower than the name).
TimelineGhostBox {
    id: root

    required property var panel

    start: TimelineInteraction.drag_start
    duration: TimelineInteraction.drag_duration
    lane: TimelineInteraction.drag_row
    x: TimelineInteraction.drag_start * TimelineState.zoom + TimelineInteraction.drag_dx
    y: (TimelineInteraction.drag_row + 1) * 68 + TimelineInteraction.drag_dy
    fill: TimelineInteraction.drag_color
    fill_alpha: 0.85

    TextLabel {
        objectName: "name"
        x: (root.width - width) / 2
        y: (55 - height) / 2
        text: TimelineInteraction.drag_label
        color: StylePalette.foreground
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
