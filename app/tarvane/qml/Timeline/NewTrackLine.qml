import QtQuick

// The line between two lanes where a new track will be made: 4 px above the
// clip boxes of `lane`, the row the new track takes.
Rectangle {
    required property var panel
    property int lane: 0

    y: (lane + 1) * 68 - 4 - 1
    width: panel.lanes_content_width
    height: 2
    color: "#D4A017"
}
