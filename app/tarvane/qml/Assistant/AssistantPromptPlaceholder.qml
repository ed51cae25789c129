import QtQuick
import Tarvane

// The grey invitation inside the empty, unfocused prompt box.
TextLabel {
    text: "Describe an edit..."
    color: "#5C6578"
    font.pixelSize: 13
    font.weight: 400
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
}
