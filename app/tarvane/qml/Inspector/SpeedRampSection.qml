import QtQuick
import Tarvane
import Tarvane.Globals

// Placeholder until the section itself lands: the place the clip inspectors
// keep for it, showing its name.
Item {
    id: root

    // The selected clip as the application published it.
    property clipInfo clip

    implicitHeight: 28
    height: implicitHeight

    TextLabel {
        height: 28
        color: "#5C6578"
        verticalAlignment: Text.AlignVCenter
        text: "SpeedRampSection"
    }
}
