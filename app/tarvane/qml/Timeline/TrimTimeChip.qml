import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The trimmed clip's new duration and its change in frames, centred over
// the dragged edge.
TimelineMiniButton {
    required property var panel

    readonly property int new_duration: panel.trim_snap.duration
    readonly property int change: new_duration - TimelineInteraction.trim_duration
    readonly property int edge: TimelineInteraction.trim_from_start
                                ? panel.trim_snap.start
                                : panel.trim_snap.start + panel.trim_snap.duration

    text: TimeFormat.format_timecode(new_duration, EditorState.project.timeline.fps_num,
                                     EditorState.project.timeline.fps_den,
                                     EditorState.project.timeline.drop_frame)
          + "  " + (change >= 0 ? "+" : "") + change
    x: edge * TimelineState.zoom - width / 2
    // Never above the visible lanes, where the ruler would hide it.
    y: Math.max((TimelineInteraction.trim_row + 1) * 68 - height - 4,
                -TimelineInteraction.scroll_y)
}
