import QtQuick

// A 1 px blue line across the whole viewport along one of the canvas centre
// lines, shown while a moved element is held on that line. The half-pixel
// offset centres the line on the guide coordinate.
Rectangle {
    id: root

    // true: a vertical line at x = position; false: a horizontal one at y.
    property bool vertical: true
    property real position: 0
    property real viewport_width: 0
    property real viewport_height: 0

    color: "#3D8BFF"
    x: root.vertical ? root.position - 0.5 : 0
    y: root.vertical ? 0 : root.position - 0.5
    width: root.vertical ? 1 : root.viewport_width
    height: root.vertical ? root.viewport_height : 1
}
