import QtQuick
import Tarvane.Editor

// A shape item's colour as a centred swatch: a small rounded rectangle for a
// rectangle, a pill for an ellipse. The shape's own size is not shown.
Rectangle {
    id: root

    required property var host
    readonly property real swatch_width: {
        const narrow = root.host.clip_width - 8
        const tall = 0.7 * root.host.clip_height
        if (isNaN(narrow))
            return tall
        if (isNaN(tall))
            return narrow
        return Math.min(narrow, tall)
    }

    x: (root.host.clip_width - root.swatch_width) * 0.5
    y: (root.host.clip_height - 0.6 * root.host.clip_height) * 0.5
    width: root.swatch_width
    height: 0.6 * root.host.clip_height
    radius: root.host.clip.kind === "ellipse" ? root.host.clip_height * 0.6 * 0.5 : 2
    color: root.host.dimmed ? UiColor.with_alpha(root.host.clip.fill, 0.35) : root.host.clip.fill
}
