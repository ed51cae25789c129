import QtQuick
import Tarvane

// The column of sub-tabs beside a library category: one chip per tab row
// ({id, label}), the chip whose id is `selected` highlighted. A click only
// reports the chip's id; the host decides whether the selection moves.
Item {
    id: root

    property string selected: ""
    property var tabs: []

    signal select(string id)

    width: 112

    Repeater {
        objectName: "chips"
        model: root.tabs

        SubTabChip {
            required property var modelData
            required property int index

            x: 4
            y: 8 + 32 * index
            width: root.width - 8 // qmllint disable unqualified
            label: modelData.label
            selected: modelData.id === root.selected
            onClicked: root.select(modelData.id) // qmllint disable unqualified
        }
    }
}
