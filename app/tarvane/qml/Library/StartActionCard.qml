import QtQuick
import Tarvane

// A large start tile: an icon square at the top left, the title and subtitle
// resting on the bottom edge. The primary card shows a "+" on the accent
// square and an accent border under the pointer; the other a small folder.
// Tab reaches it; Enter or Space then clicks it, Escape gives the keys back,
// and an accent ring shows while it has them.
Rectangle {
    id: root

    property string title: ""
    property string subtitle: ""
    property bool primary: false

    signal clicked()

    // The width the card needs for its icon and its one-line title.
    readonly property real minimum_width: Math.max(40, titleLabel.implicitWidth) + 32

    color: area.containsMouse ? "#222A3A" : "#1A2030"
    radius: 8
    border.width: 1
    border.color: root.primary ? (area.containsMouse ? "#D4A017" : "#24FFFFFF")
                               : (area.containsMouse ? "#33FFFFFF" : "#14FFFFFF")
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
            root.clicked()
        else if (event.key === Qt.Key_Escape)
            root.focus = false
        else
            return
        event.accepted = true
    }

    Rectangle {
        objectName: "icon_box"
        x: 16
        y: 16
        width: 40
        height: 40
        radius: 6
        color: root.primary ? "#D4A017" : "#12FFFFFF"

        Loader {
            objectName: "plus_glyph"
            active: root.primary
            visible: active
            asynchronous: false
            sourceComponent: TextLabel {
                width: 40
                height: 40
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "#0D0F14"
                font.pixelSize: 24
                font.weight: 600
                text: "+"
            }
        }

        Loader {
            objectName: "folder_icon"
            active: !root.primary
            visible: active
            asynchronous: false
            x: 10
            y: 13
            sourceComponent: Item {
                width: 20
                height: 16

                Rectangle {
                    width: 9
                    height: 5
                    radius: 1
                    color: "#9AA3B5"
                }

                Rectangle {
                    y: 4
                    width: 20
                    height: 12
                    radius: 2
                    color: "#9AA3B5"
                }
            }
        }
    }

    TextLabel {
        id: titleLabel

        objectName: "title_label"
        x: 16
        // Title and subtitle rest on the bottom padding, but never climb
        // over the icon square: the free space above them only shrinks to 0.
        y: Math.max(16 + 40 + 4 + 4, root.height - 16 - subtitleLabel.height - 4 - height)
        width: root.width - 32
        height: implicitHeight
        clip: true
        font.pixelSize: 15
        font.weight: 600
        text: root.title
    }

    TextLabel {
        id: subtitleLabel

        objectName: "subtitle_label"
        x: 16
        y: titleLabel.y + titleLabel.height + 4
        width: root.width - 32
        height: implicitHeight
        wrapMode: Text.WordWrap
        color: "#9AA3B5"
        font.pixelSize: 11
        text: root.subtitle
    }

    Rectangle {
        objectName: "focus_frame"
        visible: root.activeFocus
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.color: "#D4A017"
        border.width: 2
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
