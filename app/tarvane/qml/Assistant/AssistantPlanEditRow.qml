import QtQuick
import Tarvane

// One planned edit of the pending plan.
TextLabel {
    property string summary

    text: "\u2022 " + summary
    color: "#9AA3B5"
    font.pixelSize: 11
    font.weight: 400
    wrapMode: Text.Wrap
}
