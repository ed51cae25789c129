import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The frame a single moved clip lands on (its insertion point when it is
// inserted), above the clip, following the pointer.
TimelineMiniButton {
    required property var panel

    readonly property int frame: panel.move_snap.ripple ? panel.move_snap.insert_at
                                                        : panel.move_snap.start

    text: TimeFormat.format_timecode(frame, EditorState.project.timeline.fps_num,
                                     EditorState.project.timeline.fps_den,
                                     EditorState.project.timeline.drop_frame)
    x: TimelineInteraction.drag_start * TimelineState.zoom + TimelineInteraction.drag_dx + width / 2
    // Never above the visible lanes, where the ruler would hide it.
    y: Math.max((TimelineInteraction.drag_row + 1) * 68 + TimelineInteraction.drag_dy - height - 4,
                -TimelineInteraction.scroll_y)
}
