import QtQuick
import Tarvane

// The check mark of the "Preview before applying" toggle, dark on amber.
TextLabel {
    width: 12
    height: 12
    text: "\u2713"
    color: "#0A0A0A"
    font.pixelSize: 11
    font.weight: 400
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
