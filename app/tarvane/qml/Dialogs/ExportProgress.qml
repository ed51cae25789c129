import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The running export's progress: a thin amber bar across the column and,
// under it, the percent with the frame counts ("42%  ·  50 / 120 frames").
ColumnLayout {
    id: root

    // The progress limited to 0 … 1 (a value that is not a number counts as
    // finished); the bar moves smoothly, the percent in whole steps.
    readonly property real fraction: {
        const p = ExportState.progress
        return isNaN(p) ? 1 : Math.max(Math.min(p, 1), 0)
    }
    readonly property string progress_text: UiFormat.format_fixed(root.fraction * 100, 0) + "%  \u00B7  "
        + ExportState.frames_done + " / " + ExportState.frames_total + " frames"

    spacing: 8

    Rectangle {
        objectName: "track"
        Layout.fillWidth: true
        Layout.minimumHeight: 6
        Layout.maximumHeight: 6
        radius: 3
        color: "#60000000"

        Rectangle {
            objectName: "fill"
            width: parent.width * root.fraction
            height: 6
            radius: 3
            color: "#D4A017"
        }
    }

    TextLabel {
        objectName: "progress_label"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 11
        color: "#9AA3B5"
        text: root.progress_text
    }
}
