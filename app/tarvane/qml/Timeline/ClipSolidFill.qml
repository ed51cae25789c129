import QtQuick
import Tarvane.Editor

// A solid item's colour over the whole clip. Dimmed, the colour's alpha is
// replaced (not scaled), so even a transparent solid shows while dragged.
Rectangle {
    required property var host

    width: host.clip_width
    height: host.clip_height
    color: host.dimmed ? UiColor.with_alpha(host.clip.fill, 0.35) : host.clip.fill
}
