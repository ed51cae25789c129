import QtQuick
import Tarvane

// The waveform of a media clip on an audio track, over the whole body.
ClipStrip {
    waveform: true
    fill_mode: Image.Stretch
}
