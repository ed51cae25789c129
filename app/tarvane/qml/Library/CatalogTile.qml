import QtQuick
import Tarvane
import QtQuick.Shapes

// A tile of the Effects or Transitions tab: an "fx" picture on a diagonal
// gradient over the catalogue entry's name. Without a selected clip it is
// dimmed and has no touch area; with one, a click reports `clicked`.
Item {
    id: root

    property string label: ""
    property bool has_selection: false
    // The gradient's two ends, top left to bottom right.
    property color accent: "#6C4AC8"
    property color accent_dark: "#4D358F"

    signal clicked()

    width: 100
    height: 100
    opacity: root.has_selection ? 1 : 0.45

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: "#080B12"
        clip: true

        ClippedShape {
            objectName: "thumbnail"
            x: 8
            y: 8
            width: 84
            height: 62
            antialiasing: true

            // 135 degrees: the gradient line runs through the centre towards
            // the bottom right, long enough to touch both far corners.
            ShapePath {
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: 42 - 36.5
                    y1: 31 - 36.5
                    x2: 42 + 36.5
                    y2: 31 + 36.5

                    GradientStop {
                        position: 0
                        color: root.accent
                    }

                    GradientStop {
                        position: 1
                        color: root.accent_dark
                    }
                }

                PathSvg {
                    path: "M4 0H80A4 4 0 0 1 84 4V58A4 4 0 0 1 80 62H4A4 4 0 0 1 0 58V4A4 4 0 0 1 4 0Z"
                }
            }

            TextLabel {
                x: (84 - width) / 2
                y: (62 - height) / 2
                color: "#CCFFFFFF"
                font.pixelSize: 16
                font.weight: 600
                text: "fx"
            }
        }

        Rectangle {
            objectName: "label_strip"
            y: 78
            width: 100
            height: 22
            color: "#A0000000"

            TextLabel {
                objectName: "name_label"
                x: 4
                y: (22 - height) / 2
                width: 92
                height: implicitHeight
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: 500
                text: root.label
            }
        }
    }

    Loader {
        objectName: "touch_area"
        anchors.fill: parent
        active: root.has_selection
        visible: active
        asynchronous: false
        sourceComponent: MouseArea {
            onClicked: root.clicked() // qmllint disable unqualified
        }
    }
}
