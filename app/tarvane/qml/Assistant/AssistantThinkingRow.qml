import QtQuick
import Tarvane

// The last row of the conversation while a prompt runs. It does not animate.
TextLabel {
    text: "Thinking\u2026"
    color: "#5C6578"
    font.pixelSize: 11
    font.weight: 400
    clip: true
}
