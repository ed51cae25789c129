import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Editor

// One button of the library's category strip: a tinted icon over the
// category's name. The button whose id is the selected category is drawn in
// the accent; a click selects its category, even when it already is (Tab
// reaches it, and Space or Return then selects it too). The
// strip sets the name's size and the room beside it when it runs short, and
// leaves the name out where it cannot show whole: the icon alone is then
// named by a tooltip and to assistive technology.
Rectangle {
    id: root

    property var icon: []
    property string label: ""
    property string category_id: ""
    property int font_size: 12
    property bool name_shown: true
    // The width beside the name, both sides together, and the least width.
    property real label_room: 10
    property real least_width: 38

    readonly property bool selected: LibraryNavigation.category === root.category_id
    readonly property color tint: root.selected ? "#D4A017" : area.containsMouse ? "#EEF0F4" : "#9AA3B5"

    width: root.name_shown ? Math.max(labelText.implicitWidth + root.label_room, root.least_width) : root.least_width
    color: "transparent"

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: LibraryNavigation.category = root.category_id

    ToolTip {
        objectName: "name_tip"
        visible: !root.name_shown && area.containsMouse
        delay: 500
        text: root.label
    }

    LibraryIcon {
        objectName: "icon"
        x: (root.width - 20) / 2
        y: root.name_shown ? (root.height - (20 + 5 + labelText.height)) / 2 : (root.height - 20) / 2
        width: 20
        height: 20
        paths: root.icon
        tint: root.tint
    }

    TextLabel {
        id: labelText

        objectName: "label"
        y: (root.height - (20 + 5 + labelText.height)) / 2 + 25
        visible: root.name_shown
        width: root.width
        Accessible.ignored: true  // the button is named by it
        height: implicitHeight
        horizontalAlignment: Text.AlignHCenter
        color: root.tint
        font.pixelSize: root.font_size
        font.weight: 600
        text: root.label
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: LibraryNavigation.category = root.category_id
    }

    TabStop {
        onActivated: LibraryNavigation.category = root.category_id
    }
}
