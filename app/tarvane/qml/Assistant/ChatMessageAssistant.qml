import QtQuick
import Tarvane

// The assistant's streamed answer: plain wrapped text at the full row width.
// Markup is shown as typed.
TextLabel {
    color: "#9AA3B5"
    font.pixelSize: 13
    font.weight: 400
    wrapMode: Text.Wrap
}
