import QtQuick
import Tarvane
import Tarvane.Globals

// Placeholder until the component itself lands: the inspector body the panel
// hosts for this kind of clip, sized by the panel, showing its name.
Item {
    id: root

    // The selected clip as the application published it.
    property clipInfo clip

    TextLabel {
        anchors.centerIn: parent
        color: "#9AA3B5"
        text: "AudioClipInspector"
    }
}
