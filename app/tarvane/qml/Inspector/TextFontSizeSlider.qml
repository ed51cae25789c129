import QtQuick
import Tarvane.Editor

// The font size slider of the text inspector (sizes 8 to 240): a press on
// the track jumps to the size under the pointer (a press on the knob does
// not), a drag moves from the size at the press, and the arrow, Home and End
// keys step it. Every change is reported live through `changed_size`; the
// gesture's end (release, or the key's release) reports `committed_size`.
// The slider never keeps a size of its own: it shows `size`.
Item {
    id: root

    property real size: 8
    property bool dragging: false
    property real drag_start: 0
    property real press_x: 0
    readonly property real fill_width: (root.width - 14) * Math.min(Math.max((root.size - 8) / 232, 0), 1)
    readonly property bool knob_hovered: touch.containsMouse && touch.mouseY >= 7 && touch.mouseY <= 21
        && touch.mouseX >= root.fill_width && touch.mouseX <= root.fill_width + 14
    // 1 while dragging, 2 while pointed at or focused, else 0.
    readonly property int slider_state: root.dragging ? 1 : root.knob_hovered || focus_scope.activeFocus ? 2 : 0
    property real halo_size: root.slider_state === 1 ? 26 : root.slider_state === 2 ? 22 : 0

    // A size asked for by the pointer, the keys or an accessibility action.
    signal changed_size(real size)
    signal committed_size(real size)
    signal step_down
    signal step_up
    // A size that assistive technology asked for, as text.
    signal size_text_requested(string text)

    height: 28

    Behavior on halo_size {
        NumberAnimation {
            duration: 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    function ask(target) {
        const next = TextStyleEdits.font_size_toward(root.size, target)
        if (next !== undefined)
            root.changed_size(next)
    }

    // A request of assistive technology is an edit of its own: previewed,
    // then committed at once when it changed the size, so nothing is left
    // previewed (a preview would outlive the selection).
    function accessible_edit(request) {
        const before = root.size
        request()
        if (root.size !== before)
            root.committed_size(root.size)
    }

    Rectangle {
        objectName: "track"
        x: 7
        y: 12
        width: root.width - 14
        height: 4
        radius: 2
        color: "#1FFFFFFF"
    }

    Rectangle {
        objectName: "fill"
        x: 7
        y: 12
        width: root.fill_width
        height: 4
        radius: 2
        color: "#D4A017"
    }

    Rectangle {
        objectName: "halo"
        x: root.fill_width + (14 - root.halo_size) / 2
        y: (14 - root.halo_size) / 2 + 7
        width: root.halo_size
        height: root.halo_size
        radius: root.halo_size / 2
        color: "#FFFFFF"
        opacity: 0.15
    }

    Rectangle {
        objectName: "knob"
        x: root.fill_width
        y: 7
        width: 14
        height: 14
        radius: 7
        color: "#FFFFFF"
        border.width: 1
        border.color: "#33000000"
    }

    MouseArea {
        id: touch

        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: mouse => {
            if (!root.knob_hovered)
                root.ask(TextStyleEdits.pressed_font_size(mouse.x, root.width))
            root.drag_start = root.size
            root.press_x = mouse.x
            focus_scope.forceActiveFocus()
            root.dragging = true
        }
        onPositionChanged: mouse => {
            if (root.dragging)
                root.ask(TextStyleEdits.dragged_font_size(root.drag_start, mouse.x - root.press_x, root.width))
        }
        onReleased: {
            if (root.dragging)
                root.committed_size(root.size)
            root.dragging = false
        }
        // A cancelled drag keeps its live preview and commits nothing.
        onCanceled: root.dragging = false
    }

    // The slider as assistive technology meets it: the size with its range
    // and step. The platform's bridge writes a requested size straight into
    // `value`; it is passed on as text and `value` follows the size again.
    // The increase and decrease actions are the functions the bridge looks
    // for by name, so that each is listed once.
    FocusScope {
        id: focus_scope

        objectName: "focus"
        anchors.fill: parent
        activeFocusOnTab: true

        property real value: root.size
        readonly property real minimumValue: 8
        readonly property real maximumValue: 240
        readonly property real stepSize: 1

        function accessibleIncreaseAction() {
            root.accessible_edit(root.step_up)
        }

        function accessibleDecreaseAction() {
            root.accessible_edit(root.step_down)
        }

        Accessible.role: Accessible.Slider
        Accessible.name: "Font size"

        onValueChanged: {
            if (focus_scope.value === root.size)
                return
            const requested = focus_scope.value
            focus_scope.value = Qt.binding(() => root.size)
            root.accessible_edit(() => root.size_text_requested(String(requested)))
        }

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Right)
                root.step_up()
            else if (event.key === Qt.Key_Left)
                root.step_down()
            else if (event.key === Qt.Key_Home)
                root.ask(8)
            else if (event.key === Qt.Key_End)
                root.ask(240)
            else
                return
            event.accepted = true
        }
        Keys.onReleased: event => {
            if (event.key === Qt.Key_Right || event.key === Qt.Key_Left || event.key === Qt.Key_Home
                    || event.key === Qt.Key_End)
                root.committed_size(root.size)
            event.accepted = true
        }
    }
}
