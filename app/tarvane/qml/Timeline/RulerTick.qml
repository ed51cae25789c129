import QtQuick
import Tarvane

// One time tick of the ruler, anchored at its x: a small dot at mid-height
// for a minor tick, the time label centred on the tick for a major one.
Item {
    id: root

    property var tick

    x: tick ? tick.x : 0
    width: 0

    Loader {
        objectName: "minor_dot"
        active: !!root.tick && !root.tick.major
        visible: active
        x: -1
        y: root.height / 2 - 1
        width: 2
        height: 2
        sourceComponent: Rectangle {
            radius: 1
            color: "#5C6578"
        }
    }

    Loader {
        objectName: "major_label"
        active: !!root.tick && root.tick.major
        visible: active
        x: -width / 2
        y: (root.height - height) / 2
        sourceComponent: TextLabel {
            width: Math.ceil(implicitWidth)
            height: Math.ceil(implicitHeight)
            mono: true
            font.pixelSize: 11
            color: "#9AA3B5"
            text: root.tick.label // qmllint disable unqualified
        }
    }
}
