import QtQuick
import Tarvane
import Tarvane.Globals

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
    y: (panel.drop_target.track_index + 1) * 68 - height - 4
}
