import QtQuick
import Tarvane

// The fade-in of an audio clip, at its left end, following the live length.
ClipFadeOverlay {
    from_left: true
    fade_end: Math.fround(100 * host.fade_in_fraction)
}
