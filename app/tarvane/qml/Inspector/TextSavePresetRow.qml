import QtQuick
import Tarvane

// The row that closes the text inspector's column: a dimmed "Save as
// preset" button at its right end. Saving presets is not offered yet, so the
// button takes no clicks.
Item {
    id: root

    height: 28

    Item {
        objectName: "save_preset_opacity"
        x: root.width - 116
        width: 116
        height: 28
        opacity: 0.45

        Rectangle {
            objectName: "save_preset_button"
            width: 116
            height: 28
            radius: 3
            color: "#D4A017"

            TextLabel {
                objectName: "save_preset_label"
                width: 116
                height: 28
                text: "Save as preset"
                color: "#0A0A0A"
                font.pixelSize: 12
                font.weight: 500
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
