import QtQuick
import Tarvane.Editor

// One option of a DropdownPopup: its text, an accent bar and a tint on the
// field's current option, hover and press tints, and a click that selects
// the option and closes the list. Assistive technology chooses it by its
// press action, as by a click.
Item {
    id: root

    // The DialogDropdown whose option this row shows.
    property var field: null
    property int row_index: 0
    property string option_text: ""

    readonly property bool current: !!root.field && root.row_index === root.field.current_index
    // The option the list's arrows have reached.
    readonly property bool marked: !!root.field && root.row_index === root.field.list_index
    readonly property bool dark: StylePalette.dark_color_scheme
    // 0 none, 1 current, 2 hovered, 3 pressed.
    readonly property int visual_state: area.pressed ? 3 : area.containsMouse ? 2 : root.marked ? 1 : 0

    function choose() {
        const field = root.field
        if (!field)
            return
        field.select(root.row_index)
        field.close_popup()
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: root.option_text
    Accessible.selectable: true
    Accessible.selected: root.current
    // A list item has no press of its own: the handler gives it one.
    Accessible.onPressAction: root.choose()

    Rectangle {
        id: highlight

        objectName: "highlight"
        x: 3
        y: 2
        width: root.width - 6
        height: root.height - 4
        radius: 4
        // On the current row hover and press swap their tints.
        readonly property string light_tint: root.visual_state === 3 ? (root.current ? "#0A000000" : "#05000000")
                                             : root.visual_state === 2 ? (root.current ? "#05000000" : "#0A000000")
                                             : root.visual_state === 1 ? "#0A000000" : "transparent"
        readonly property string dark_tint: root.visual_state === 3 ? (root.current ? "#0FFFFFFF" : "#0AFFFFFF")
                                            : root.visual_state === 2 ? (root.current ? "#0AFFFFFF" : "#0FFFFFFF")
                                            : root.visual_state === 1 ? "#0FFFFFFF" : "transparent"
        color: root.dark ? highlight.dark_tint : highlight.light_tint

        TextLabel {
            objectName: "label"
            x: 16
            width: highlight.width - 32
            height: highlight.height
            // 1.0766 × the window's 13 px default.
            font.pixelSize: 14
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: root.option_text
            color: root.visual_state === 2 ? (root.dark ? "#C9FFFFFF" : "#99000000")
                                           : (root.dark ? "#FFFFFFFF" : "#E6000000")

            Behavior on color {
                ColorAnimation {
                    duration: 200
                }
            }
        }

        Rectangle {
            objectName: "indicator"
            x: 0
            width: 3
            height: root.current && root.visual_state !== 3 ? 16 : 0
            y: (highlight.height - height) / 2
            radius: 2
            visible: height > 0
            color: StylePalette.accent_background
        }
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.choose()
    }
}
