import QtQuick
import Tarvane
import Tarvane.Globals

// Delegates of the Loaders below read this file's root by id.
// qmllint disable unqualified

// The 24 px header of a text inspector section: the on/off switch (absent
// where `has_toggle` is false), the title ("Stroke ^") and the "reset" link
// at the right. A live section (`enabled_actions`) switches its decoration
// from the switch and the title and clears it from the link, which shows
// only while the decoration is on; a section without actions draws the same
// parts but reacts to nothing.
Item {
    id: root

    property string title
    property bool has_toggle: true
    // The clip's flag for this section's decoration.
    property bool on: false
    property bool enabled_actions: true
    // The link's text: "reset" while the decoration is on.
    property string reset_text: root.on ? "reset" : ""

    signal toggled
    signal reset

    height: 24

    readonly property real title_x: root.has_toggle ? 14 + 8 : 0
    readonly property real reset_width: reset_label.implicitWidth + 8

    Loader {
        objectName: "toggle_place"
        active: root.has_toggle
        visible: active
        asynchronous: false
        y: 5
        sourceComponent: Rectangle {
            objectName: "toggle"
            width: 14
            height: 14
            radius: 3
            border.width: 1
            color: root.on ? "#D4A017" : Qt.rgba(1, 1, 1, 0x14 / 255)
            border.color: root.on ? "#D4A017" : Qt.rgba(1, 1, 1, 0x2F / 255)

            MouseArea {
                objectName: "toggle_touch"
                anchors.fill: parent
                enabled: root.enabled_actions
                onClicked: {
                    root.toggled()
                    AppState.bump_interaction()
                }
            }
        }
    }

    MouseArea {
        objectName: "title_touch"
        x: root.title_x
        width: Math.max(root.width - root.title_x - 8 - root.reset_width, 0)
        height: 24
        enabled: root.enabled_actions
        onClicked: {
            root.toggled()
            AppState.bump_interaction()
        }

        TextLabel {
            objectName: "title"
            height: 24
            text: root.title
            color: root.on ? "#EEF0F4" : "#9AA3B5"
            font.pixelSize: 13
            font.weight: 600
            verticalAlignment: Text.AlignVCenter
        }
    }

    MouseArea {
        objectName: "reset_touch"
        x: root.width - root.reset_width
        width: root.reset_width
        height: 24
        enabled: root.enabled_actions && root.on
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            root.reset()
            AppState.bump_interaction()
        }

        TextLabel {
            id: reset_label

            objectName: "reset_label"
            y: (24 - height) / 2
            width: root.reset_width
            text: root.reset_text
            color: "#5C6578"
            font.pixelSize: 11
            font.weight: 400
            horizontalAlignment: Text.AlignRight
        }
    }
}
