import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The new start of the pressed clip of a group move, above it, following
// the pointer.
TimelineMiniButton {
    required property var panel

    text: TimeFormat.format_timecode(TimelineInteraction.drag_start + panel.group_move_plan.delta,
                                     EditorState.project.timeline.fps_num,
                                     EditorState.project.timeline.fps_den,
                                     EditorState.project.timeline.drop_frame)
    x: TimelineInteraction.drag_start * TimelineState.zoom + TimelineInteraction.drag_dx + width / 2
    // Never above the visible lanes, where the ruler would hide it.
    y: Math.max((TimelineInteraction.drag_row + 1) * 68 + TimelineInteraction.drag_dy - height - 4,
                -TimelineInteraction.scroll_y)
}
