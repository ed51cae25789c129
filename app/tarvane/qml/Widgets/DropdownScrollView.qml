import QtQuick
import QtQuick.Shapes
import Tarvane.Editor

// The scroll area of a DropdownPopup's option list: it clips its content,
// never follows pointer drags, and has a quiet vertical bar that gets a
// background, a thicker thumb and two arrow buttons under the pointer. The
// rows always fill the width, so nothing ever scrolls sideways.
//
// Children declared inside go into the scrolled content; `offset_y` is the
// content's position (0 at the top, negative when scrolled).
Item {
    id: root

    default property alias content: contentItem.data
    readonly property real content_width: root.width
    property real content_height: 0
    property real offset_y: 0
    readonly property real maximum: Math.max(Math.max(root.content_height, root.height) - root.height, 0)
    readonly property bool dark: StylePalette.dark_color_scheme

    function scroll_to(offset) {
        root.offset_y = Math.max(Math.min(offset, 0), -root.maximum)
    }

    clip: true

    // An arrow button of the bar: 8 × 6, shown while the bar is hovered.
    component ArrowButton: MouseArea {
        id: button

        property string path: ""
        property bool shown: false
        property bool dark: false

        x: 3
        width: 8
        height: 6
        hoverEnabled: true
        opacity: button.shown ? 1 : 0

        Shape {
            id: arrow

            readonly property real size: button.pressed ? 6 : 8
            property real shown_size: arrow.size
            property color tint: button.containsMouse && !button.pressed
                                 ? (button.dark ? "#C9FFFFFF" : "#99000000")
                                 : (button.dark ? "#14FFFFFF" : "#73000000")

            x: (8 - arrow.shown_size) / 2
            y: (6 - arrow.shown_size * 0.75) / 2
            width: 8
            height: 6
            scale: arrow.shown_size / 8
            transformOrigin: Item.TopLeft
            opacity: 0.5442

            Behavior on shown_size {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }
            Behavior on tint {
                ColorAnimation {
                    duration: 150
                }
            }

            ShapePath {
                strokeColor: "transparent"
                fillColor: arrow.tint

                PathSvg {
                    path: button.path
                }
            }
        }
    }

    Item {
        id: contentItem

        objectName: "content"
        y: root.offset_y
        width: root.content_width
        height: Math.max(root.content_height, root.height)
    }

    // Wheel over the content scrolls it; presses pass on to the rows.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const dy = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 3
            wheel.accepted = Math.abs(dy) >= 0.000001 && root.maximum > 0
            if (wheel.accepted)
                root.scroll_to(root.offset_y + dy)
        }
    }

    // The bar stays in the tree, like the bars of the editor's other scroll
    // views; while there is nothing to scroll it is neither drawn nor
    // reached by the pointer.
    Rectangle {
        id: bar

        objectName: "vertical_bar"
        visible: root.maximum > 0
        x: root.width - 14
        width: 14
        height: root.height

        readonly property real length: bar.height
        readonly property bool hovered: drag.containsMouse || up.containsMouse || down.containsMouse
        readonly property real thumb_length: root.maximum <= 0 ? 0
                                             : Math.max(Math.min(16, bar.length),
                                                        (bar.length - 32) * root.height / (root.maximum + root.height))
        property real record_maximum: 0
        property real record_value: 0
        property real record_pointer: 0

        radius: 7
        border.width: 1
        border.color: "transparent"
        color: bar.hovered ? (root.dark ? "#2C2C2C" : "#F0F0F0") : "transparent"

        Rectangle {
            objectName: "thumb"
            readonly property real thickness: bar.hovered ? 6 : 2
            property real shown_thickness: thickness
            property real shown_length: bar.thumb_length

            x: 10 - shown_thickness
            y: 16 + (bar.length - 32 - bar.thumb_length) * (-root.offset_y / Math.max(root.maximum, 1e-9))
            width: shown_thickness
            height: shown_length
            radius: shown_thickness / 2
            color: root.dark ? "#14FFFFFF" : "#73000000"

            Behavior on shown_thickness {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }
            Behavior on shown_length {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }
        }

        MouseArea {
            id: drag

            objectName: "drag_area"
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            acceptedButtons: Qt.LeftButton
            onPressed: mouse => {
                bar.record_maximum = root.maximum
                bar.record_value = -root.offset_y
                bar.record_pointer = mouse.y
            }
            onPositionChanged: mouse => {
                if (!drag.pressed)
                    return
                // The content changed size: go on from where things are now.
                if (bar.record_maximum !== root.maximum) {
                    bar.record_maximum = root.maximum
                    bar.record_value = -root.offset_y
                    bar.record_pointer = mouse.y
                }
                const free = bar.length - 32 - bar.thumb_length
                const value = free > 0 ? bar.record_value + (mouse.y - bar.record_pointer) * root.maximum / free
                                       : bar.record_value
                root.offset_y = -Math.max(Math.min(value, root.maximum), 0)
            }
            onWheel: wheel => {
                const dy = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 3
                wheel.accepted = Math.abs(dy) >= 0.000001
                if (wheel.accepted)
                    root.scroll_to(root.offset_y + dy)
            }
        }

        ArrowButton {
            id: up

            objectName: "up_button"
            y: 4
            shown: bar.hovered
            dark: root.dark
            onClicked: root.scroll_to(root.offset_y + 10)
            path: "M4 0.6 Q4.4 0.6 4.7 1 L7.7 4.8 Q8.1 5.4 7.3 5.4 L0.7 5.4 Q-0.1 5.4 0.3 4.8 L3.3 1 Q3.6 0.6 4 0.6 Z"
        }

        ArrowButton {
            id: down

            objectName: "down_button"
            y: bar.length - 10
            shown: bar.hovered
            dark: root.dark
            onClicked: root.scroll_to(root.offset_y - 10)
            path: "M4 5.4 Q4.4 5.4 4.7 5 L7.7 1.2 Q8.1 0.6 7.3 0.6 L0.7 0.6 Q-0.1 0.6 0.3 1.2 L3.3 5 Q3.6 5.4 4 5.4 Z"
        }

    }
}
