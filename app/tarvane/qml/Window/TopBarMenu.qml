import QtQuick
import QtQuick.Controls
import Tarvane.Globals

// The File menu of the top bar, built afresh for every opening. Its enabled
// states follow EditorState while it is open. Its rows are set in the
// window's 13 px regular, like the rest of the editor's text.
Menu {
    id: root

    // The recent projects in the order they had when the menu opened, each
    // with its folder: a save or an open while the menu is up reorders the
    // list, never the rows under the pointer (a project new to the list
    // comes last), and two projects of one name read apart.
    property var recent_rows: []

    function folder_of(path) {
        const cut = path.lastIndexOf("/")
        return cut > 0 ? path.substring(0, cut) : "/"
    }

    function follow_recent() {
        const model = EditorState.recent_projects
        const rows = root.recent_rows.slice()
        for (let i = 0; i < model.count; ++i) {
            const row = model.get(i)
            if (!rows.some(shown => shown.path === row.path))
                rows.push({ name: row.name, path: row.path, folder: root.folder_of(row.path) })
        }
        if (rows.length !== root.recent_rows.length)
            root.recent_rows = rows
    }

    font.pixelSize: 13
    font.weight: 400

    Component.onCompleted: root.follow_recent()

    Connections {
        target: EditorState.recent_projects

        function onModelReset() {
            root.follow_recent()
        }
        function onRowsInserted() {
            root.follow_recent()
        }
        function onDataChanged() {
            root.follow_recent()
        }
    }

    TopBarMenuItem {
        text: "New Project"
        onTriggered: EditorState.new_project()
    }

    TopBarMenuItem {
        text: "Open\u2026"
        onTriggered: EditorState.open_project()
    }

    Menu {
        id: recent

        title: "Open Recent"
        font: root.font
        enabled: recentRows.count > 0

        Instantiator {
            id: recentRows

            model: root.recent_rows
            delegate: TopBarMenuItem {
                required property var modelData

                text: modelData.name + "  \u2014  " + modelData.folder
                onTriggered: EditorState.open_recent_project(modelData.path)
            }
            onObjectAdded: (index, object) => recent.insertItem(index, object)
            onObjectRemoved: (index, object) => recent.removeItem(object)
        }
    }

    MenuSeparator {}

    TopBarMenuItem {
        text: "Save"
        enabled: EditorState.project_dirty || !EditorState.has_project_path
        onTriggered: EditorState.save(false)
    }

    TopBarMenuItem {
        text: "Save As\u2026"
        onTriggered: EditorState.save(true)
    }

    MenuSeparator {}

    TopBarMenuItem {
        text: "Canvas Settings\u2026"
        onTriggered: AppState.canvas_dialog_open = true
    }
}
