import QtQuick

// The editor's one text widget. Always plain text: names, paths, chat and
// error messages come from outside, and rich text would read markup in them
// (and could fetch images). Defaults: 13 px regular in #EEF0F4 on the default
// face; `mono` switches to a monospaced face for numeric read-outs.
Text {
    id: root

    property bool mono: false

    color: "#EEF0F4"
    textFormat: Text.PlainText
    font.pixelSize: 13
    font.weight: 400
    font.italic: false

    // Read out as text whose label is exactly what is shown, also when that
    // is empty.
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    // The application's face unless `mono` asks for the monospaced one. A
    // binding of the label's own, not a Binding object: every label on the
    // window would build one more object for it, the start screen's and each
    // ruler tick's alike. (The application object is the toolkit's Qt Quick
    // one, whose font the linter's type of it does not list.)
    font.family: root.mono ? "monospace" : Qt.application.font.family // qmllint disable type
}
