import QtQuick

// The short caption at the left of an inspector row: 96 × 28, 12 px medium
// grey, vertically centred. The row sets its text and places it.
TextLabel {
    width: 96
    height: 28
    color: "#9AA3B5"
    font.pixelSize: 12
    font.weight: 500
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignLeft
}
