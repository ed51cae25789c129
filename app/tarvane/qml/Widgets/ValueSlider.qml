import QtQuick
import Tarvane.Editor

// The editor's horizontal slider: a thin rail, an accent track up to the
// thumb and a round thumb with an accent dot. Dragging is relative to the
// press, a press beside the thumb first jumps there, and once focused the
// arrow, Home and End keys step it. It changes `value` only through
// `set_value`, which reports through `changed`; a plain assignment of
// `value` from outside reports nothing.
Item {
    id: root

    property real minimum: 0
    property real maximum: 100
    property real value: root.minimum
    property real step: 1
    // What assistive technology calls the slider.
    property string name: ""

    signal changed(real new_value)
    signal released(real new_value)

    readonly property bool dark: StylePalette.dark_color_scheme
    readonly property bool handle_pressed: input.handle_pressed
    readonly property int visual_state: !root.enabled ? 1
                                        : input.handle_pressed || keys.activeFocus ? 2
                                        : input.containsMouse ? 3 : 0
    readonly property real thumb_x: Math.max(Math.min((root.width - 20) * (root.value - root.minimum)
                                                      / (root.maximum - root.minimum), root.width - 20), 0)
    readonly property real thumb_y: (root.height - 20) / 2
    readonly property color disabled_rail: root.dark ? "#29FFFFFF" : "#38000000"

    function set_value(new_value) {
        if (Math.abs(root.value - new_value) < 1e-6)
            return
        // Clamped with a NaN operand ignored, so NaN lands on the maximum
        // rather than spreading into the value.
        let v = new_value
        if (isNaN(v) || v > root.maximum)
            v = root.maximum
        if (v < root.minimum)
            v = root.minimum
        root.value = v
        root.changed(root.value)
    }

    // What assistive technology sees of the slider. The platform bridge
    // writes a requested value straight into the `value` property of the
    // element it reads, so that element is this stand-in: its value follows
    // the slider's, and a value written into it goes through set_value
    // (clamped and reported) before it follows the slider again. Increase
    // and decrease are the functions the bridge looks for by name, so that
    // each is listed once. A request ends as a gesture does, with
    // `released`.
    Item {
        id: accessible

        objectName: "accessible"
        anchors.fill: parent

        property real value: root.value
        readonly property real minimumValue: root.minimum
        readonly property real maximumValue: root.maximum
        // The smaller of the step and a hundredth of the range; a value that
        // is not a number leaves the other.
        readonly property real stepSize: {
            const range = Math.fround((root.maximum - root.minimum) / 100)
            return isNaN(root.step) ? range : isNaN(range) ? root.step : Math.min(root.step, range)
        }

        function accessibleIncreaseAction() {
            root.set_value(root.value + root.step)
            root.released(root.value)
        }

        function accessibleDecreaseAction() {
            root.set_value(root.value - root.step)
            root.released(root.value)
        }

        Accessible.role: Accessible.Slider
        Accessible.name: root.name

        onValueChanged: {
            if (accessible.value === root.value)
                return
            const requested = accessible.value
            accessible.value = Qt.binding(() => root.value)
            root.set_value(requested)
            root.released(root.value)
        }
    }

    Rectangle {
        objectName: "rail"
        x: 10
        y: (root.height - 4) / 2
        width: root.width - 20
        height: 4
        radius: 2
        color: root.visual_state === 1 ? root.disabled_rail : root.dark ? "#14FFFFFF" : "#73000000"
    }

    Rectangle {
        objectName: "track"
        x: 10
        y: (root.height - 4) / 2
        width: root.thumb_x
        height: 4
        radius: 2
        color: root.visual_state === 1 ? root.disabled_rail : StylePalette.accent_background
    }

    Rectangle {
        id: thumb

        objectName: "thumb"
        x: root.thumb_x
        y: root.thumb_y
        width: 20
        height: 20
        radius: 10
        color: root.dark ? "#454545" : "#FFFFFF"

        // The ring's gradient shows as a half-pixel edge around the face.
        Rectangle {
            z: -1
            x: -0.5
            y: -0.5
            width: 21
            height: 21
            radius: 10.5
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: root.dark ? "#17FFFFFF" : "#0F000000"
                }
                GradientStop {
                    position: 1
                    color: root.dark ? "#12FFFFFF" : "#29000000"
                }
            }
        }

        Rectangle {
            id: dot

            objectName: "dot"
            readonly property real inner_size: root.visual_state === 2 ? 10 : root.visual_state === 3 ? 14 : 12
            property real shown_size: dot.inner_size

            x: (20 - dot.shown_size) / 2
            y: (20 - dot.shown_size) / 2
            width: dot.shown_size
            height: dot.shown_size
            radius: dot.shown_size / 2
            color: root.visual_state === 1 ? root.disabled_rail
                   : root.visual_state === 2 ? UiColor.with_alpha(StylePalette.accent_background, 0.8)
                   : root.visual_state === 3 ? UiColor.with_alpha(StylePalette.accent_background, 0.9)
                   : StylePalette.accent_background

            Behavior on shown_size {
                NumberAnimation {
                    duration: 150
                }
            }
            Behavior on color {
                ColorAnimation {
                    duration: 150
                }
            }
        }
    }

    MouseArea {
        id: input

        property bool handle_pressed: false
        property real pressed_value: 0
        property real press_x: 0

        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        preventStealing: true
        acceptedButtons: Qt.LeftButton

        onPressed: mouse => {
            const on_thumb = root.thumb_x <= mouse.x && mouse.x <= root.thumb_x + 20
                             && root.thumb_y <= mouse.y && mouse.y <= root.thumb_y + 20
            if (!on_thumb)
                root.set_value(root.minimum + (root.maximum - root.minimum) * mouse.x / root.width)
            input.pressed_value = root.value
            input.press_x = mouse.x
            keys.forceActiveFocus()
            input.handle_pressed = true
        }
        onPositionChanged: mouse => {
            if (input.pressed && root.enabled)
                root.set_value(input.pressed_value
                               + (mouse.x - input.press_x) * (root.maximum - root.minimum) / (root.width - 20))
        }
        onReleased: {
            if (input.handle_pressed)
                root.released(root.value)
            input.handle_pressed = false
        }
        onCanceled: input.handle_pressed = false
    }

    FocusScope {
        id: keys

        objectName: "keys"
        width: 0
        height: 0
        enabled: root.enabled
        activeFocusOnTab: true

        Keys.onPressed: event => {
            event.accepted = false
            if (!root.enabled || root.step <= 0)
                return
            if (event.key === Qt.Key_Right)
                root.set_value(root.value + root.step)
            else if (event.key === Qt.Key_Left)
                root.set_value(root.value - root.step)
            else if (event.key === Qt.Key_Home)
                root.set_value(root.minimum)
            else if (event.key === Qt.Key_End)
                root.set_value(root.maximum)
            else
                return
            event.accepted = true
        }
        Keys.onReleased: event => {
            event.accepted = root.enabled
            if (!root.enabled || event.isAutoRepeat)
                return
            if ([Qt.Key_Right, Qt.Key_Left, Qt.Key_Up, Qt.Key_Down, Qt.Key_Home, Qt.Key_End].includes(event.key))
                root.released(root.value)
        }
    }
}
