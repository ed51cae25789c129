import QtQuick
import Tarvane

// The filmstrip of a media clip on a video track, over the whole body.
ClipStrip {
    waveform: false
    fill_mode: Image.PreserveAspectCrop
}
