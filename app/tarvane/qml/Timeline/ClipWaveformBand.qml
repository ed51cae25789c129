import QtQuick
import Tarvane

// The waveform band along the bottom of a video clip whose media has sound:
// a translucent black band, its tiles cut to it.
Rectangle {
    id: root

    required property var host
    readonly property real band_height: Math.min(root.host.clip_height * 0.34, 26)

    y: root.host.clip_height - root.band_height
    width: root.host.clip_width
    height: root.band_height
    color: "#38000000"

    Item {
        objectName: "band_clip"
        width: root.host.clip_width
        height: root.band_height
        clip: true

        ClipStrip {
            host: root.host
            waveform: true
            tile_height: root.band_height
            normal_opacity: 0.85
            fill_mode: Image.Stretch
        }
    }
}
