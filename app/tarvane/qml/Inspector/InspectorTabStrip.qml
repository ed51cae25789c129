import QtQuick
import Tarvane
import Tarvane.Globals

// The row of category tabs at the top of each clip inspector. The first tab
// is current and stays so; the others are dimmed and cannot be chosen. A
// click anywhere on the strip only counts as an interaction; a row wider
// than the strip pans sideways.
Rectangle {
    id: root

    // The tab labels, fixed by the inspector.
    property var tabs: []
    readonly property int current_tab: 0
    property real strip_width: 0
    property real strip_y: 0

    x: 0
    y: root.strip_y
    width: root.strip_width
    height: 50
    color: "#222A3A"

    Flickable {
        objectName: "strip_view"
        width: root.strip_width
        height: 50
        clip: true
        contentWidth: chip_row.implicitWidth
        contentHeight: 50
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick

        MouseArea {
            objectName: "strip_touch_area"
            width: Math.max(root.strip_width, chip_row.implicitWidth)
            height: 50
            onClicked: AppState.bump_interaction()
        }

        Row {
            id: chip_row

            objectName: "tab_row"
            leftPadding: 16
            rightPadding: 16
            spacing: 8
            height: 50

            Repeater {
                model: root.tabs

                // qmllint disable unqualified
                InspectorTabChip {
                    required property int index
                    required property string modelData

                    label: modelData
                    is_current: index === root.current_tab
                }
                // qmllint enable unqualified
            }
        }
    }
}
