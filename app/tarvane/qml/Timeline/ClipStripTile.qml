import QtQuick

// One tile of a clip's filmstrip or waveform: its picture at the tile's
// place, cropped to the tile (filmstrip) or stretched to it (waveform),
// mirrored for a waveform that runs backwards. A tile cut short at a clip's
// head draws its picture as wide as `picture_width` and shows its left part.
Item {
    id: root

    property alias source: picture.source
    property int fill_mode: Image.Stretch
    property alias mirror: picture.mirror
    property real picture_width: 0

    clip: root.picture_width > root.width

    Image {
        id: picture
        objectName: "picture"
        width: Math.max(root.width, root.picture_width)
        height: root.height
        fillMode: root.fill_mode
        Accessible.role: Accessible.Graphic
    }
}
