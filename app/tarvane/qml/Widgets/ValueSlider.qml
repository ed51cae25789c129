import QtQuick

// Placeholder until the shared slider lands: a rail, the filled track and a
// round thumb; a press or drag sets the value and reports it.
Item {
    id: root

    property real value: minimum
    property real minimum: 0
    property real maximum: 100
    property real step: 1

    signal changed(real new_value)
    signal released(real new_value)

    readonly property real thumb_x: Math.max(0, Math.min(width - 20, (width - 20) * (value - minimum)
                                                         / (maximum - minimum)))

    function set_value(x) {
        const v = minimum + (maximum - minimum) * Math.max(0, Math.min(1, (x - 10) / (width - 20)))
        root.changed(v)
    }

    Rectangle {
        x: 10
        y: (root.height - 4) / 2
        width: root.width - 20
        height: 4
        radius: 2
        color: "#3A4152"
    }

    Rectangle {
        x: 10
        y: (root.height - 4) / 2
        width: root.thumb_x
        height: 4
        radius: 2
        color: "#D4A017"
    }

    Rectangle {
        x: root.thumb_x
        y: (root.height - 20) / 2
        width: 20
        height: 20
        radius: 10
        color: "#EEF0F4"
    }

    MouseArea {
        anchors.fill: parent
        onPressed: mouse => root.set_value(mouse.x)
        onPositionChanged: mouse => root.set_value(mouse.x)
        onReleased: root.released(root.value)
    }
}
