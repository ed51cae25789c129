import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The frame a dragged library item will start at (its insertion point when
// it is inserted), centred on that frame above the target row.
TimelineMiniButton {
    required property var panel

    readonly property int frame: panel.drop_target.ripple ? panel.drop_target.insert_at
                                                          : panel.drop_target.start

    text: TimeFormat.format_timecode(frame, EditorState.project.timeline.fps_num,
                                     EditorState.project.timeline.fps_den,
                                     EditorState.project.timeline.drop_frame)
    x: frame * TimelineState.zoom - width / 2
    // Above the box (above the new-track box when the drop makes a track),
    // never above the visible lanes, where the ruler would hide it.
    y: Math.max((panel.drop_target.track_index + 1) * 68 - height - 4
                - (panel.drop_target.track_id === "" && !panel.drop_target.ripple ? 13.75 : 0),
                -TimelineInteraction.scroll_y)
}
