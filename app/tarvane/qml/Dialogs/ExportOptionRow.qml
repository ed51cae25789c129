import QtQuick
import QtQuick.Layouts
import Tarvane

// One option row of the Export dialog: the 96-wide label, then the
// drop-down taking the rest of the row (at least 160, 32 high). The choice
// lives only in the drop-down until the dialog reads `current_index`.
RowLayout {
    id: root

    property string label
    property var options: []
    property string dropdown_name
    readonly property alias current_index: dropdown.current_index

    Layout.fillWidth: true
    spacing: 8

    DialogRowLabel {
        Layout.minimumWidth: 96
        Layout.maximumWidth: 96
        Layout.fillHeight: true
        text: root.label
    }

    DialogDropdown {
        id: dropdown

        objectName: root.dropdown_name
        name: root.label
        Layout.fillWidth: true
        Layout.minimumWidth: 160
        Layout.preferredHeight: Math.max(dropdown.implicitHeight, 32)
        enabled: root.enabled
        model: root.options
    }
}
