import QtQuick

// One sample of the ramp's speed as a thin bar standing on the graph's
// bottom edge. The graph's 104 px stand for 4×, and faster speeds are drawn
// as 4×; the 49 samples span the graph's width, so the last bar starts at
// the right edge and is clipped there.
Rectangle {
    id: root

    required property int index
    required property real modelData
    // The graph's width.
    property real graph_width: 0

    x: Math.fround(root.graph_width * root.index / 48)
    width: Math.fround(root.graph_width / 48 + 1)
    height: Math.fround(26 * Math.min(root.modelData, 4))
    y: 104 - root.height
    color: Qt.rgba(212 / 255, 160 / 255, 23 / 255, 56 / 255)
}
