import QtQuick
import Tarvane
import Tarvane.Globals

// The recent projects, one row each in the model's order (newest first),
// 54 px apart. A click reopens the project at the entry's stored path, not
// the text the row shows, which may be elided. Ten entries are taller than
// a short window (or one at 200 %): the list then scrolls, clipped to its
// place, so that every entry can be reached. `opening` comes once a row has
// asked for its project.
Flickable {
    id: root

    signal opening()

    readonly property bool scrolls: root.contentHeight > root.height

    contentWidth: root.width
    contentHeight: Math.max(54 * EditorState.recent_projects.count - 2, 0)
    interactive: root.scrolls
    clip: root.scrolls
    boundsBehavior: Flickable.StopAtBounds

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
