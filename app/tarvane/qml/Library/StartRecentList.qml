import QtQuick
import Tarvane
import Tarvane.Globals

// The recent projects, one row each in the model's order (newest first),
// 54 px apart. A click reopens the project at the entry's stored path, not
// the text the row shows, which may be elided. The list itself neither
// scrolls nor clips: the start screen puts it in a scroll view when its room
// is shorter than the rows. `opening` comes once a row has asked for its
// project.
Item {
    id: root

    signal opening()

    Repeater {
        objectName: "recent_rows"
        model: EditorState.recent_projects

        RecentProjectRow {
            required property int index
            required name
            required path

            y: 54 * index
            width: root.width // qmllint disable unqualified
            onClicked: {
                EditorState.open_recent_project(path)
                root.opening() // qmllint disable unqualified
            }
        }
    }
}
