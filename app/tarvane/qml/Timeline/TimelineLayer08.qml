import QtQuick
import Tarvane

// The frame a single-clip move snapped to.
TimelineSnapLine {
    frame: panel.move_snap.snap_frame
}
