import QtQuick.Layouts
import Tarvane

// The window-control button of the editor's top bar: a WindowButton whose
// width a layout never stretches or shrinks.
WindowButton {
    Layout.minimumWidth: 44
    Layout.maximumWidth: 44
}
