import QtQuick
import Tarvane

// The small entry that names a marker on the ruler. It opens with the name
// selected and takes the keys; Enter or leaving the field commits the typed
// name, Escape drops it. Either way it reports once.
Rectangle {
    id: root

    property string name
    // Set once the field has reported, so a focus loss after Enter or
    // Escape reports nothing more.
    property bool done: false

    signal committed(string name)
    signal cancelled()

    function commit() {
        if (root.done)
            return
        root.done = true
        root.committed(entry.text.trim())
    }

    function cancel() {
        if (root.done)
            return
        root.done = true
        root.cancelled()
    }

    width: 140
    height: 20
    radius: 3
    color: "#202020"
    border.color: "#D4A017"
    border.width: 1

    Component.onCompleted: {
        entry.forceActiveFocus()
        entry.selectAll()
    }

    TextInput {
        id: entry

        objectName: "marker_name_entry"
        x: 5
        width: root.width - 10
        height: root.height
        clip: true
        color: "#EEF0F4"
        selectedTextColor: "#EEF0F4"
        selectionColor: "#54D4A017"
        selectByMouse: true
        font.pixelSize: 11
        verticalAlignment: TextInput.AlignVCenter
        text: root.name
        Accessible.name: "Marker name"

        onAccepted: root.commit()
        onActiveFocusChanged: if (!entry.activeFocus) root.commit()
        Keys.onEscapePressed: root.cancel()
    }
}
