import QtQuick
import Tarvane

// The fade-out of an audio clip, at its right end, following the live length.
ClipFadeOverlay {
    from_left: false
    fade_end: 100 - 100 * host.fade_out_fraction
}
