import QtQuick

// A one-pixel rule in the timeline's divider colour; its user sets the width
// and the vertical position.
Rectangle {
    height: 1
    color: "#12161F"
}
