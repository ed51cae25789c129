import QtQuick

// One tile of a clip's filmstrip or waveform: its picture at the tile's
// place, cropped to the tile (filmstrip) or stretched to it (waveform),
// mirrored for a waveform that runs backwards.
Item {
    id: root

    property alias source: picture.source
    property int fill_mode: Image.Stretch
    property alias mirror: picture.mirror

    Image {
        id: picture
        objectName: "picture"
        width: root.width
        height: root.height
        fillMode: root.fill_mode
        Accessible.role: Accessible.Graphic
    }
}
