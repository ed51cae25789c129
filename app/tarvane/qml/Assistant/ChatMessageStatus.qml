import QtQuick
import Tarvane

// A short note on the course or the end of a run, in muted text.
TextLabel {
    color: "#5C6578"
    font.pixelSize: 11
    font.weight: 400
    wrapMode: Text.Wrap
}
