import QtQuick
import Tarvane

// What the Audio tab shows while the project has no audio: a title over a
// wrapped explanation, centred in the area below the import row.
Item {
    id: root

    readonly property real pair_height: title.height + 8 + description.height

    TextLabel {
        id: title

        objectName: "title"
        x: 24
        y: Math.max(24, (root.height - root.pair_height) / 2)
        width: (root.width - 24) - 24
        height: implicitHeight
        horizontalAlignment: Text.AlignHCenter
        font.weight: 600
        text: "No audio yet"
    }

    TextLabel {
        id: description

        objectName: "description"
        x: 24
        y: title.y + title.height + 8
        width: (root.width - 24) - 24
        height: implicitHeight
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: "#9AA3B5"
        font.pixelSize: 11
        text: "Audio files you import show up here, ready to drag onto the timeline."
    }
}
