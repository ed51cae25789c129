import QtQuick
import Tarvane.Editor

// The title strip at the top of a side panel (assistant, inspector bodies,
// the preview): a dark band with the panel's title centred in its width and
// in 50 px of height. The title exists only while it is not empty.
Rectangle {
    id: root

    property string title
    // The width the title is centred in; the host binds it to its panel's.
    property real header_width: 0

    color: "#222A3A"

    Loader {
        id: title_slot

        objectName: "PanelHeaderTitle"
        active: root.title !== ""
        visible: active
        asynchronous: false
        // A title wider than the strip overflows it equally on both sides.
        x: (root.header_width - width) * 0.5
        y: (50 - height) * 0.5
        sourceComponent: Text {
            textFormat: Text.PlainText
            color: StylePalette.foreground
        }

        Binding {
            target: title_slot.item
            property: "text"
            value: root.title
            when: title_slot.item !== null
        }
    }
}
