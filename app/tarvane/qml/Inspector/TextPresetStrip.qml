import QtQuick
import Tarvane

// "Preset style" and its strip of eight sample tiles: "/" (no preset, always
// drawn as the chosen one) and seven "Aa" looks. The strip scrolls sideways
// when the inspector is narrower than the tiles; a tile takes no click.
Column {
    id: root

    readonly property alias scroll: preset_scroll

    spacing: 16

    TextLabel {
        objectName: "preset_style_label"
        x: 0
        text: "Preset style"
        color: "#9AA3B5"
        font.pixelSize: 12
        font.weight: 500
    }

    FadingScrollView {
        id: preset_scroll

        objectName: "preset_scroll"
        width: root.width
        height: 50
        content_width: preset_row.width
        content_height: 50

        Row {
            id: preset_row

            objectName: "preset_row"
            spacing: 10
            height: 50

            Repeater {
                model: [
                    { text: "/", ink: "#5C6578", swatch: "#303030", chosen: true },
                    { text: "Aa", ink: "#FFFFFF", swatch: "#111111", chosen: false },
                    { text: "Aa", ink: "#FFFFFF", swatch: "#3F3F3F", chosen: false },
                    { text: "Aa", ink: "#F2F2F2", swatch: "#8B6D4B", chosen: false },
                    { text: "Aa", ink: "#FFF157", swatch: "#1D1D1D", chosen: false },
                    { text: "Aa", ink: "#FF3B3B", swatch: "#F5F5F5", chosen: false },
                    { text: "Aa", ink: "#2BBCFF", swatch: "#E7F5FF", chosen: false },
                    { text: "Aa", ink: "#00EF66", swatch: "#151515", chosen: false }
                ]

                delegate: Rectangle {
                    required property var modelData
                    required property int index

                    objectName: "preset_tile_" + index
                    width: 50
                    height: 50
                    radius: 6
                    opacity: 0.65
                    color: modelData.chosen ? "#12FFFFFF" : "#0DFFFFFF"
                    border.color: "#D4A017"
                    border.width: modelData.chosen ? 2 : 0

                    Rectangle {
                        x: 7
                        y: 7
                        width: 36
                        height: 36
                        radius: 6
                        color: parent.modelData.swatch
                    }

                    Text {
                        width: 50
                        height: 50
                        text: parent.modelData.text
                        textFormat: Text.PlainText
                        color: parent.modelData.ink
                        font.pixelSize: 24
                        font.weight: 800
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }
}
