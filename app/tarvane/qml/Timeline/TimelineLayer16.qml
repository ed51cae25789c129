import QtQuick
import Tarvane

// The frame a trimmed edge snapped to.
TimelineSnapLine {
    frame: panel.trim_snap.snap_frame
}
