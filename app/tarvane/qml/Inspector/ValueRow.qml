import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The inspector's one-line editor of a single number: caption, slider,
// numeric entry, unit and, for animatable values, the keyframe strip.
//
// The row never changes `value` itself. Live changes go out through
// `previewed`, finished edits through `committed`; the host stores the
// number and feeds it back through `value`, which re-synchronises the slider
// and the entry. Numbers from the slider and the keys stay inside [min, max];
// a typed number beyond that range (one too long for a float too) is taken
// as the nearest end, or as the row's value where that lies further out
// (what Fill or an anchor change set can be typed back as shown), and "nan",
// "inf" or text that is no number is refused. A typed number that was held
// so says so under the row ("Largest is 400 %"), and refused text says "Not
// a number", until the next edit or a few seconds on. Tab reaches the
// slider's keys and then the entry.
Item {
    id: root

    property string label
    property string unit
    property real min: 0
    property real max: 0
    property real step: 1
    // Decimals shown in the entry: 0, 1, or 2 for any other value.
    property int decimals: 0
    // What a double-click on the caption commits.
    property real reset_value: 0
    property real value: 0
    property bool keyframable: false
    property bool keyframe_enabled: false
    property keyframeStatus keyframe_info
    // What the note under the row says after a typed number was held; empty
    // while there is none.
    property string range_note: ""

    // The number the slider shows. Bound to the clamped `value` until the
    // first user action; from then on the user's actions and the `value`
    // tracker below keep it.
    property real shown_value: root.clamp(root.value)
    property bool dragging: false
    property real drag_start_value: 0
    property real press_x: 0
    property bool knob_hovered: false
    readonly property int knob_state: root.dragging ? 1
        : (root.knob_hovered || slider_focus.activeFocus) ? 2 : 0
    readonly property real fill_ratio: root.max > root.min
        ? Math.min(Math.max((root.shown_value - root.min) / (root.max - root.min), 0), 1) : 0
    readonly property real fill_width: Math.fround((slider_cell.width - 14) * root.fill_ratio)
    // True once the user has typed into the entry since it last showed the
    // host's number: only typed text is committed, because the shown text is
    // rounded and sending it back would change the value (a 0.25 shown as
    // "0.3" would become 0.3).
    property bool entry_edited: false
    property real halo_size: root.knob_state === 1 ? 26 : root.knob_state === 2 ? 22 : 0
    readonly property real accessible_step: root.ieee_min(root.step, (root.max - root.min) / 100)
    // Moves when the engine refuses an edit; the host's value stays as it
    // was then, so the row shows it again without a change of `value`.
    readonly property int refused_edits: EditorState.refused_edits

    // Cell widths. The slider takes every free pixel (the keyframe strip keeps
    // its 62 px controls, which have no use for more). In a narrow row the
    // caption gives up width, down to what its text needs and at least 64 px,
    // so that the slider keeps 40 px and its rail shows: the inspector's usual
    // width leaves a keyframable row only 13 px beyond its fixed cells.
    // `other_width` is the entry, the unit, the strip and the spacings.
    readonly property real other_width: root.keyframable ? 184 : 112
    readonly property real caption_floor: Math.min(96, Math.max(64, Math.ceil(caption_text.implicitWidth)))
    readonly property real caption_width: Math.max(root.caption_floor, Math.min(96, root.width - root.other_width - 40))
    readonly property real slider_width: Math.max(0, root.width - root.other_width - root.caption_width)
    readonly property real menu_width: 62

    signal committed(real value)
    signal previewed(real value)
    signal select_easing(int index)
    signal toggle_keyframe
    signal text_changed(string text)

    // min and max that ignore a NaN operand, as IEEE minNum and maxNum do.
    function ieee_min(a, b) {
        return isNaN(a) ? b : isNaN(b) ? a : Math.min(a, b)
    }

    function ieee_max(a, b) {
        return isNaN(a) ? b : isNaN(b) ? a : Math.max(a, b)
    }

    // A NaN candidate reads as `max`; with min > max the result is `min`.
    function clamp(v) {
        return Math.fround(root.ieee_max(root.min, root.ieee_min(root.max, v)))
    }

    // A typed number: held to the range widened to take the row's value.
    function clamp_typed(v) {
        const low = root.ieee_min(root.min, root.value)
        return Math.fround(root.ieee_max(low, root.ieee_min(root.ieee_max(root.max, root.value), v)))
    }

    function format_value(x) {
        return UiFormat.format_rounded(x, root.decimals)
    }

    // Every user action changes the shown number through here.
    function apply_value(x) {
        if (Math.abs(root.shown_value - x) < 1e-6)
            return
        root.shown_value = root.clamp(x)
        root.apply_preview(root.shown_value)
    }

    function show_text(v) {
        entry.text = root.format_value(v)
        root.entry_edited = false
    }

    function apply_preview(v) {
        root.show_text(v)
        root.previewed(v)
    }

    function commit_value(v) {
        root.range_note = ""
        root.committed(v)
        AppState.bump_interaction()
    }

    // Enter or leaving the entry: typed text that reads as a number commits,
    // held by clamp_typed; anything else is dropped. Either way the entry
    // shows the host's value again. Untouched text commits nothing and
    // leaves the note as it is: leaving the entry right after Enter keeps the
    // note that Enter gave.
    function commit_text(text) {
        if (!root.entry_edited) {
            root.show_text(root.value)
            return
        }
        const number = UiFormat.read_typed_number(text)
        const held = number === undefined ? undefined : root.clamp_typed(number)
        root.show_text(root.value)
        root.range_note = UiFormat.typed_number_note(text, held === undefined ? NaN : held, root.decimals,
                                                     root.unit)
        if (root.range_note !== "")
            range_note_timer.restart()
        if (held !== undefined)
            root.committed(held)
    }

    // Escape in the entry: the typing is dropped and the entry shows the
    // host's value again; the key goes no further.
    function cancel_text() {
        root.show_text(root.value)
    }

    // A number assistive technology asked for (set value, increase,
    // decrease): an edit of its own, previewed and committed at once, so it
    // is one undo step.
    function set_accessible_value(v) {
        root.apply_value(v)
        root.commit_value(root.shown_value)
    }

    implicitWidth: root.keyframable ? 280 : 208
    implicitHeight: 28
    height: 28

    onValueChanged: {
        root.shown_value = root.clamp(root.value)
        root.show_text(root.value)
    }
    onRefused_editsChanged: {
        if (root.dragging)
            return
        root.shown_value = root.clamp(root.value)
        if (!root.entry_edited)
            root.show_text(root.value)
    }

    Behavior on halo_size {
        NumberAnimation {
            duration: 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    MouseArea {
        objectName: "caption_area"
        width: root.caption_width
        height: 28
        cursorShape: Qt.PointingHandCursor
        onClicked: AppState.bump_interaction()
        onDoubleClicked: {
            root.range_note = ""
            root.committed(root.reset_value)
        }

        TextLabel {
            id: caption_text

            objectName: "caption_text"
            width: root.caption_width
            height: 28
            text: root.label
            color: "#9AA3B5"
            font.pixelSize: 12
            font.weight: 500
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    Item {
        id: slider_cell

        objectName: "slider"
        x: root.caption_width + 10
        width: root.slider_width
        height: 28

        // What assistive technology sees of the slider. The platform bridge
        // reads the value, range and step from these properties and writes a
        // requested value into `value`; the request becomes an edit and
        // `value` follows the shown number again. The increase and decrease
        // actions step by the arrow keys' step, through the functions the
        // bridge looks for by name, so that each is listed once.
        Item {
            id: accessible

            objectName: "accessible"
            anchors.fill: parent

            property real value: root.shown_value
            readonly property real minimumValue: root.min
            readonly property real maximumValue: root.max
            readonly property real stepSize: root.accessible_step

            function accessibleIncreaseAction() {
                root.set_accessible_value(root.shown_value + root.step)
            }

            function accessibleDecreaseAction() {
                root.set_accessible_value(root.shown_value - root.step)
            }

            Accessible.role: Accessible.Slider
            Accessible.name: root.label

            onValueChanged: {
                if (accessible.value === root.shown_value)
                    return
                const requested = accessible.value
                accessible.value = Qt.binding(() => root.shown_value)
                root.set_accessible_value(requested)
            }
        }

        Rectangle {
            objectName: "track"
            x: 7
            y: 12
            width: Math.max(0, slider_cell.width - 14)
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
            y: 7 + (14 - root.halo_size) / 2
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
            objectName: "slider_area"
            width: slider_cell.width
            height: 28
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            preventStealing: true

            onPositionChanged: mouse => {
                root.knob_hovered = mouse.x >= root.fill_width && mouse.x <= root.fill_width + 14
                    && mouse.y >= 7 && mouse.y <= 21
                if (!root.dragging)
                    return
                const d = slider_cell.width - 14
                root.apply_value(d > 0
                    ? root.drag_start_value + (root.max - root.min) * (mouse.x - root.press_x) / d
                    : root.drag_start_value)
            }
            onPressed: mouse => {
                root.knob_hovered = mouse.x >= root.fill_width && mouse.x <= root.fill_width + 14
                    && mouse.y >= 7 && mouse.y <= 21
                if (!root.knob_hovered) {
                    const w = slider_cell.width
                    root.apply_value(w > 0 ? root.min + (root.max - root.min) * mouse.x / w : root.min)
                }
                root.drag_start_value = root.shown_value
                root.press_x = mouse.x
                slider_focus.forceActiveFocus()
                root.dragging = true
            }
            onReleased: {
                if (root.dragging)
                    root.commit_value(root.shown_value)
                root.dragging = false
            }
            onCanceled: root.dragging = false
        }

        Item {
            id: slider_focus

            objectName: "slider_focus"
            activeFocusOnTab: true

            Keys.onPressed: event => {
                event.accepted = false
                if (root.step <= 0)
                    return
                if (event.key === Qt.Key_Right)
                    root.apply_value(root.shown_value + root.step)
                else if (event.key === Qt.Key_Left)
                    root.apply_value(root.shown_value - root.step)
                else if (event.key === Qt.Key_Home)
                    root.apply_value(root.min)
                else if (event.key === Qt.Key_End)
                    root.apply_value(root.max)
                else
                    return
                event.accepted = true
            }
            Keys.onReleased: event => {
                event.accepted = true
                if (event.isAutoRepeat)
                    return
                if (event.key === Qt.Key_Right || event.key === Qt.Key_Left
                        || event.key === Qt.Key_Home || event.key === Qt.Key_End)
                    root.commit_value(root.shown_value)
            }
        }
    }

    Rectangle {
        id: entry_box

        objectName: "entry_box"
        x: root.caption_width + 10 + root.slider_width + 10
        width: 62
        height: 28
        radius: 3
        color: entry.activeFocus ? "#202020" : "#1A1A1A"
        border.color: "#D4A017"
        border.width: entry.activeFocus ? 1 : 0
        clip: true

        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onClicked: entry.forceActiveFocus()
        }

        TextInput {
            id: entry

            objectName: "entry"
            x: 8
            width: 46
            height: 28
            clip: true
            color: "#EEF0F4"
            selectedTextColor: "#EEF0F4"
            selectionColor: "#54D4A017"
            selectByMouse: true
            activeFocusOnTab: true
            font.pixelSize: 13
            font.weight: 400
            horizontalAlignment: TextInput.AlignRight
            verticalAlignment: TextInput.AlignVCenter
            cursorDelegate: Rectangle {
                width: 1
                color: "#EEF0F4"
                visible: entry.cursorVisible
            }
            text: root.format_value(root.value)

            onTextEdited: {
                root.range_note = ""
                root.entry_edited = true
                root.text_changed(entry.text)
            }
            onAccepted: root.commit_text(entry.text)
            onActiveFocusChanged: if (!entry.activeFocus) root.commit_text(entry.text)
            Keys.onEscapePressed: root.cancel_text()
        }
    }

    TextLabel {
        objectName: "unit_text"
        x: entry_box.x + 72
        width: 20
        height: 28
        text: root.unit
        color: "#5C6578"
        font.pixelSize: 12
        font.weight: 500
        verticalAlignment: Text.AlignVCenter
    }

    // In the gap under the row, below the slider and the entry.
    TextLabel {
        objectName: "range_note"
        x: root.caption_width + 10
        y: 28
        width: entry_box.x + entry_box.width - x
        height: 14
        visible: root.range_note !== ""
        text: root.range_note
        color: "#D4A017"
        font.pixelSize: 10
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
    }

    Timer {
        id: range_note_timer

        interval: 4000
        onTriggered: root.range_note = ""
    }

    Loader {
        id: menu_branch

        objectName: "ValueRowMenuBranch"
        x: entry_box.x + 102
        width: root.menu_width
        height: 28
        active: root.keyframable
        visible: active
        asynchronous: false
        sourceComponent: ValueMenu {
            height: 28
            keyframe_enabled: root.keyframe_enabled
            keyframe_info: root.keyframe_info
            onSelect_easing: index => root.select_easing(index)
            onToggle_keyframe: root.toggle_keyframe()
            onSeek_to_frame: frame => TimelineState.playhead = frame
        }
        onStatusChanged: if (status === Loader.Error) console.warn("ValueRowMenuBranch failed to load")
    }
}
