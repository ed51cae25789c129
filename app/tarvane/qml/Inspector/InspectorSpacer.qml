import QtQuick

// The 1 px divider between the sections of a clip inspector.
Rectangle {
    height: 1
    color: "#12FFFFFF"
}
