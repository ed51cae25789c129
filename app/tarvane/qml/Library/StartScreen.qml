import QtQuick

// Placeholder until the component itself lands: fills the place its host
// gives it and shows its name.
Rectangle {
    id: root

    color: "#12161F"
    radius: 0

    Text {
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: "#9AA3B5"
        font.pixelSize: 13
        text: "StartScreen"
    }
}
