import QtQuick
import Tarvane

// A row of the timeline toolbar's overflow menu standing for one of the
// toolbar's buttons: its title and key, dimmed while the button is disabled,
// lit while a toggle is on. Assistive technology meets it as the button it
// stands for (see tool_button_accessible.hpp).
ValueMenuPopupRow {
    id: root

    // The ToolbarButton the row stands for.
    required property ToolbarButton button
    readonly property string title: root.button.title
    readonly property bool toggle: root.button.toggle
    readonly property bool lit: root.button.lit
    readonly property bool exclusive: root.button.exclusive

    // The press action of assistive technology, found by this name.
    function accessiblePressAction() {
        root.chosen()
    }

    text: root.title
    shortcut: root.button.shortcut
    enabled: root.button.enabled
    selected: root.lit

    Accessible.role: root.exclusive ? Accessible.RadioButton : Accessible.Button
    Accessible.name: root.title
}
