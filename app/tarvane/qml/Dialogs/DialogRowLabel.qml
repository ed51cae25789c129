import QtQuick
import Tarvane

// The label heading a form row of the Export and Canvas dialogs.
TextLabel {
    width: 96
    font.pixelSize: 12
    font.weight: 500
    color: "#9AA3B5"
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.NoWrap
}
