import QtQuick
import Tarvane
import Tarvane.Globals

// One tab of the inspector's tab strip: its label with 14 px on each side
// (less in a narrow strip), gold while current, dimmed while it cannot be
// chosen. Only a chip that can be chosen takes clicks; a click on another
// falls through to the strip beneath it. Tab reaches a chip that can be
// chosen, and Space or Return then chooses it.
Item {
    id: root

    property string label
    property bool is_current: false
    // Smaller in a strip too narrow for every tab at its full size.
    property int font_size: 15
    property real side: 14
    property bool can_choose: false

    signal chosen()

    width: label_text.implicitWidth + 2 * root.side
    height: 50
    opacity: root.is_current || root.can_choose ? 1 : 0.78
    Accessible.role: Accessible.PageTab
    Accessible.name: root.label
    Accessible.selected: root.is_current

    TextLabel {
        id: label_text

        objectName: "chip_label"
        width: root.width
        height: 50
        text: root.label
        font.pixelSize: root.font_size
        font.weight: 600
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.is_current ? "#D4A017" : "#EEF0F4"
    }

    MouseArea {
        objectName: "chip_touch_area"
        anchors.fill: parent
        enabled: root.is_current || root.can_choose
        onClicked: {
            AppState.bump_interaction()
            root.chosen()
        }
    }

    TabStop {
        enabled: root.is_current || root.can_choose
        onActivated: root.chosen()
    }
}
