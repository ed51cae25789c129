import QtQuick
import Tarvane
import Tarvane.Globals

// The row of category tabs at the top of each clip inspector. The first tab
// is current until another of `working_tabs` is chosen; the others are
// dimmed and cannot be chosen. A click anywhere else on the strip only
// counts as an interaction. A strip too narrow for every tab at full size
// sets them smaller, down to 9 px text, so each reads whole; one narrower
// still pans sideways, by drag or wheel, and fades out at an edge where a
// tab lies beyond it, so the cut shows that there is more.
Rectangle {
    id: root

    // The tab labels, fixed by the inspector.
    property var tabs: []
    // The indexes of the tabs that have a body and can be chosen.
    property var working_tabs: [0]
    property int current_tab: 0
    property real strip_width: 0
    property real strip_y: 0

    // The row's width at full size; narrower, the text gets smaller (to no
    // less than 9 px) and the room beside each label is what is left.
    readonly property int count: root.tabs.length
    readonly property real natural_width: measure.implicitWidth + 28 * root.count
        + 8 * Math.max(0, root.count - 1) + 32
    readonly property bool fits: root.strip_width <= 0 || root.natural_width <= root.strip_width
    readonly property int font_size: root.fits ? 15
        : Math.max(9, Math.min(15, Math.floor(15 * root.strip_width / root.natural_width)))
    readonly property real chip_spacing: root.fits ? 8 : 4
    readonly property real row_padding: root.fits ? 16 : 8
    readonly property real chip_side: root.fits || root.count === 0 ? 14
        : Math.max(4, Math.min(14, Math.floor((root.strip_width - measure_small.implicitWidth
            - root.chip_spacing * (root.count - 1) - 2 * root.row_padding) / (2 * root.count))))

    x: 0
    y: root.strip_y

    // The labels at full size and at the size they get, never shown.
    Row {
        id: measure

        visible: false

        Repeater {
            model: root.tabs

            // qmllint disable unqualified
            TextLabel {
                required property string modelData

                text: modelData
                font.pixelSize: 15
                font.weight: 600
            }
            // qmllint enable unqualified
        }
    }

    Row {
        id: measure_small

        visible: false

        Repeater {
            model: root.tabs

            // qmllint disable unqualified
            TextLabel {
                required property string modelData

                text: modelData
                font.pixelSize: root.font_size
                font.weight: 600
            }
            // qmllint enable unqualified
        }
    }
    width: root.strip_width
    height: 50
    color: "#222A3A"

    Flickable {
        id: strip_view

        objectName: "strip_view"
        width: root.strip_width
        height: 50
        clip: true
        contentWidth: chip_row.implicitWidth
        contentHeight: 50
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick

        // A mouse wheel pans a row that still does not fit.
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => {
                const step = event.angleDelta.x !== 0 ? -event.angleDelta.x : -event.angleDelta.y
                const limit = Math.max(0, strip_view.contentWidth - strip_view.width)
                strip_view.contentX = Math.max(0, Math.min(limit, strip_view.contentX + step / 2))
            }
        }

        MouseArea {
            objectName: "strip_touch_area"
            width: Math.max(root.strip_width, chip_row.implicitWidth)
            height: 50
            onClicked: AppState.bump_interaction()
        }

        Row {
            id: chip_row

            objectName: "tab_row"
            leftPadding: root.row_padding
            rightPadding: root.row_padding
            spacing: root.chip_spacing
            height: 50

            Repeater {
                model: root.tabs

                // qmllint disable unqualified
                InspectorTabChip {
                    required property int index
                    required property string modelData

                    label: modelData
                    is_current: index === root.current_tab
                    font_size: root.font_size
                    side: root.chip_side
                    can_choose: root.working_tabs.indexOf(index) >= 0
                    onChosen: root.current_tab = index
                }
                // qmllint enable unqualified
            }
        }
    }

    // The fades over the cut edges: each shows while tabs lie beyond it.
    Repeater {
        model: [{ name: "fade_start", at_end: false }, { name: "fade_end", at_end: true }]

        // qmllint disable unqualified
        Rectangle {
            required property var modelData

            objectName: modelData.name
            visible: modelData.at_end ? strip_view.contentX < strip_view.contentWidth - strip_view.width - 0.5
                                      : strip_view.contentX > 0.5
            x: modelData.at_end ? root.strip_width - width : 0
            width: Math.min(24, root.strip_width / 4)
            height: 50
            gradient: Gradient {
                orientation: Gradient.Horizontal

                GradientStop {
                    position: 0
                    color: modelData.at_end ? "#00222A3A" : "#222A3A"
                }
                GradientStop {
                    position: 1
                    color: modelData.at_end ? "#222A3A" : "#00222A3A"
                }
            }
        }
        // qmllint enable unqualified
    }
}
