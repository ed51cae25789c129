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

    // The family is left alone unless `mono` asks for the monospaced face, so
    // the default face stays whatever the application's font is.
    Binding {
        target: root
        property: "font.family"
        value: "monospace"
        when: root.mono
        restoreMode: Binding.RestoreBindingOrValue
    }
}
