import QtQuick
import Tarvane
import QtQuick.Controls
import QtQuick.Shapes
import Tarvane.Editor

// The drop-down field of the modal dialogs: the current option with a
// chevron. A click or Return opens a fresh DropdownPopup over the field;
// Up and Down (and the wheel, while focused) step the choice in place. In
// the open list they only mark an option; Return or a click chooses it.
// Every `select` reports the current value through `selected`, also when
// nothing changed. Follows the light or dark scheme of StylePalette.
// Assistive technology meets it as a combo box whose value is the chosen
// option, expanded while its list holds the keys; its press opens the list.
ComboBoxItem {
    id: root

    // The options, in display order (a list of strings); none while unset.
    // No list literal here: that would be a binding, which a creator's
    // initial value can lose to, so the chosen index would be clamped
    // against an empty list.
    property var model
    // What the field chooses, for assistive technology ("Resolution").
    property string name: ""
    property int current_index: 0
    // The option the open list marks.
    property int list_index: 0
    property string current_value: ""
    readonly property bool has_focus: (scope.activeFocus || root.list_has_focus) && root.enabled
    // True while the open list holds the keyboard focus; the list sets it.
    property bool list_has_focus: false
    // The list popup shown for this field, or null.
    property var popup: null

    signal selected(string value)

    readonly property int row_count: root.model ? root.model.length : 0
    readonly property real list_scroll_offset: -Math.max(root.list_index - Math.min(root.row_count, 6) + 1, 0) * 40
    readonly property bool dark: StylePalette.dark_color_scheme
    // 0 default, 1 hover, 2 pressed, 3 disabled.
    readonly property int visual_state: !root.enabled ? 3 : area.pressed ? 2 : area.containsMouse ? 1 : 0

    function row_text(index) {
        const rows = root.model ? root.model.length : 0
        return index >= 0 && index < rows ? String(root.model[index]) : ""
    }

    function update_current_value() {
        root.current_value = root.row_text(root.current_index)
    }

    function select(index) {
        if (!root.enabled)
            return
        root.current_index = index
        if (root.current_value !== root.row_text(index))
            root.update_current_value()
        root.selected(root.current_value)
    }

    function move_selection_down() {
        root.select(Math.min(root.current_index + 1, root.row_count - 1))
    }

    function select_previous() {
        root.select(Math.max(root.current_index - 1, 0))
    }

    function show_popup() {
        root.list_index = root.current_index
        const next = popupComponent.createObject(root)
        if (next === null) {
            console.warn("DialogDropdown: the list could not be created")
            return
        }
        root.close_popup()
        next.closePolicy = Popup.CloseOnPressOutside
        next.open()
        root.popup = next
        next.take_focus()
    }

    function close_popup() {
        const shown = root.popup
        root.popup = null
        if (shown)
            shown.close()
    }

    implicitWidth: 160
    implicitHeight: 32

    onModelChanged: {
        // Counted here: the row_count binding may not have caught up yet.
        const rows = root.model ? root.model.length : 0
        root.current_index = rows === 0 ? 0 : Math.max(Math.min(rows - 1, root.current_index), 0)
        root.update_current_value()
    }
    onCurrent_indexChanged: {
        root.update_current_value()
        if (!root.is_open)
            root.list_index = root.current_index
    }
    Component.onCompleted: root.update_current_value()

    // Whether the option list is shown.
    readonly property bool is_open: root.popup !== null && root.popup.visible

    accessible_name: root.name
    accessible_value: root.current_value
    expanded: root.list_has_focus
    Accessible.role: Accessible.ComboBox
    onPress_requested: if (root.enabled) root.show_popup()

    Component {
        id: popupComponent

        DropdownPopup {}
    }

    FocusScope {
        id: scope

        objectName: "focus_scope"
        anchors.fill: parent
        enabled: root.enabled
        activeFocusOnTab: true

        onActiveFocusChanged: if (scope.activeFocus) root.list_has_focus = false

        Keys.onPressed: event => {
            event.accepted = false
            if (!root.enabled)
                return
            if (event.key === Qt.Key_Up)
                root.select_previous()
            else if (event.key === Qt.Key_Down)
                root.move_selection_down()
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                root.show_popup()
            else
                return
            event.accepted = true
        }

        MouseArea {
            id: area

            anchors.fill: parent
            enabled: scope.enabled
            hoverEnabled: true
            onClicked: {
                scope.forceActiveFocus()
                root.show_popup()
            }
            onWheel: wheel => {
                wheel.accepted = false
                if (!root.has_focus)
                    return
                const dy = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y
                if (dy < -2)
                    root.move_selection_down()
                else if (dy > 2)
                    root.select_previous()
                else
                    return
                wheel.accepted = true
            }
        }
    }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 3
        border.width: 1
        color: root.dark ? ["#0FFFFFFF", "#14FFFFFF", "#0AFFFFFF", "#0AFFFFFF"][root.visual_state]
                         : ["#B3FFFFFF", "#80F9F9F9", "#0F000000", "#4DF9F9F9"][root.visual_state]
        // The resting border is a faint top-to-bottom gradient; its main tone stands for it.
        border.color: root.visual_state >= 2 ? (root.dark ? "#14FFFFFF" : "#73000000")
                                             : (root.dark ? "#17FFFFFF" : "#0F000000")

        Behavior on border.color {
            ColorAnimation {
                duration: 200
            }
        }

        TextLabel {
            objectName: "value_text"
            x: 11
            width: root.width - 42
            height: root.height
            // 1.0766 × the window's 13 px default.
            font.pixelSize: 14
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: root.dark ? ["#FFFFFFFF", "#FFFFFFFF", "#C9FFFFFF", "#5EFFFFFF"][root.visual_state]
                             : ["#E6000000", "#E6000000", "#99000000", "#5E000000"][root.visual_state]
            text: root.current_value
        }

        Shape {
            id: chevron

            objectName: "chevron"
            property color tint: root.dark ? ["#C9FFFFFF", "#C9FFFFFF", "#8AFFFFFF", "#5EFFFFFF"][root.visual_state]
                                           : ["#99000000", "#99000000", "#73000000", "#5E000000"][root.visual_state]

            x: root.width - 23
            y: 2 + (root.height - 12) / 2
            width: 12
            height: 12
            opacity: 0.786

            Behavior on tint {
                ColorAnimation {
                    duration: 150
                }
            }

            ShapePath {
                strokeColor: "transparent"
                fillColor: chevron.tint

                PathSvg {
                    path: "M2.15 4.15 a0.5 0.5 0 0 1 0.7 0 L6 7.29 L9.15 4.15 a0.5 0.5 0 0 1 0.7 0.7 l-3.5 3.5 a0.5 0.5 0 0 1 -0.7 0 l-3.5 -3.5 a0.5 0.5 0 0 1 0 -0.7 Z"
                }
            }
        }
    }

    // The focus ring stays in the tree and shows while the field has the
    // focus: it holds no state of its own, so a fresh copy per focus would
    // draw the same.
    Rectangle {
        objectName: "focus_ring"
        visible: root.has_focus && root.enabled
        anchors.fill: parent
        color: "transparent"
        radius: 3
        border.width: 2
        border.color: root.dark ? "#FFFFFFFF" : "#E6000000"

        Rectangle {
            x: 2
            y: 2
            width: parent.width - 4
            height: parent.height - 4
            color: "transparent"
            radius: 1
            border.width: 1
            border.color: root.dark ? "#B3000000" : "#FFFFFFFF"
        }
    }
}
