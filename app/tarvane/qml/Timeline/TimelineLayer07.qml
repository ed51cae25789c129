import QtQuick
import Tarvane

// The frame a library drop snapped to.
TimelineSnapLine {
    frame: panel.drop_target.snap_frame
}
