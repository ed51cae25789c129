import QtQuick
import QtQuick.Controls

// The popup menu of one top-level entry of the in-window menu bar, built
// afresh at every opening with the bar as its parent. Choosing an entry
// hands it to the bar, which runs the command and then closes the menu.
// Its rows are set in the window's 13 px regular.
Menu {
    id: root

    font.pixelSize: 13
    font.weight: 400

    // The sub-entries shown, records with at least a `title`.
    property var entries: []
    // The InWindowMenuBar that opened the menu.
    property var bar: null

    onClosed: root.destroy()

    Instantiator {
        model: root.entries

        // A delegate reaches the menu by id.
        // qmllint disable unqualified
        delegate: TopBarMenuItem {
            required property var modelData

            text: String(modelData.title)
            onTriggered: if (root.bar) root.bar.on_activated(modelData)
        }
        // qmllint enable unqualified
        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
