import QtQuick
import Tarvane.Editor

// The caption of a clip on a text track: its text (its name while the text
// is empty), centred in the body below the title strip; text wider than the
// body starts at its left and is cut at its right (a line is elided there).
Item {
    id: root

    required property var host
    readonly property real label_height: root.host.clip_width > 40 ? root.host.clip_height - 14
                                                                   : root.host.clip_height

    x: 6
    y: root.host.clip_width > 40 ? 14 : 0
    width: root.host.clip_width - 12
    height: root.label_height
    opacity: root.host.dimmed ? 0.35 : 1

    Text {
        objectName: "caption"
        width: root.host.clip_width - 12
        height: root.label_height
        visible: width > 0
        text: root.host.clip.text !== "" ? root.host.clip.text : root.host.clip.name
        textFormat: Text.PlainText
        color: StylePalette.foreground
        // Centred text wider than the body would lose its lines' starts.
        horizontalAlignment: implicitWidth > width ? Text.AlignLeft : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
