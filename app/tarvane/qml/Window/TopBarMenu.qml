import QtQuick
import QtQuick.Controls
import Tarvane.Globals

// The File menu of the top bar, built afresh for every opening. Its enabled
// states follow EditorState while it is open. Its rows are set in the
// window's 13 px regular, like the rest of the editor's text.
Menu {
    id: root

    font.pixelSize: 13
    font.weight: 400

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

            model: EditorState.recent_projects
            delegate: TopBarMenuItem {
                required property string name
                required property string path

                text: name
                onTriggered: EditorState.open_recent_project(path)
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
