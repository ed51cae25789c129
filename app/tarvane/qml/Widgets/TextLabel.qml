import QtQuick

// Placeholder until the shared text label lands: plain text in the editor's
// default colour and size, monospaced on request.
Text {
    id: root

    property bool mono: false

    textFormat: Text.PlainText
    color: "#EEF0F4"
    font.pixelSize: 13
    font.weight: 400
    font.family: root.mono ? "monospace" : ""
}
