import QtQuick
import Tarvane

// The frame a group move snapped to.
TimelineSnapLine {
    frame: panel.group_move_plan.snap_frame
}
