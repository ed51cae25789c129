import QtQuick
import Tarvane

// The Glow section of the text inspector, drawn dimmed: its header switch,
// title and link react to nothing, and its two preview tiles and its
// Intensity and Range values are fixed.
Column {
    id: root

    spacing: 16

    TextSectionHeader {
        objectName: "glow_header"
        width: root.width
        opacity: 0.45
        title: "Glow ^"
        on: false
        enabled_actions: false
        reset_text: ""
    }

    Row {
        objectName: "glow_preview_row"
        spacing: 10

        Repeater {
            model: [2, 0]

            Rectangle {
                required property int modelData

                width: 78
                height: 78
                opacity: 0.45
                radius: 6
                color: Qt.rgba(1, 1, 1, 0x0A / 255)
                border.width: modelData
                border.color: "#D4A017"

                TextLabel {
                    width: 78
                    height: 78
                    text: "Aa"
                    color: "#9AA3B5"
                    font.pixelSize: 15
                    font.weight: 600
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Repeater {
        model: [["Intensity", "30"], ["Range", "20"]]

        Item {
            id: fixed_row

            required property var modelData

            objectName: "glow_" + fixed_row.modelData[0].toLowerCase() + "_row"
            width: root.width // qmllint disable unqualified
            height: 28
            opacity: 0.55

            FieldLabel {
                text: fixed_row.modelData[0]
            }

            Rectangle {
                x: 106
                width: Math.max(fixed_row.width - 106, 0)
                height: 28
                opacity: 0.45
                radius: 3
                color: "#1A1A1A"

                TextLabel {
                    x: 8
                    width: Math.max(parent.width - 16, 0)
                    height: 28
                    text: fixed_row.modelData[1]
                    color: "#9AA3B5"
                    font.pixelSize: 13
                    font.weight: 400
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
}
