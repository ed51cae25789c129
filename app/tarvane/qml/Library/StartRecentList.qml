import QtQuick
import Tarvane
import Tarvane.Globals

// The recent projects, one row each in the model's order (newest first),
// 54 px apart. A click reopens the project at the entry's stored path, not
// the text the row shows, which may be elided. The list itself neither
// scrolls nor clips: the start screen puts it in a scroll view when its room
// is shorter than the rows, which follows the row that has the keys.
// `opening` comes once a row has asked for its project.
//
// The list is one stop of Tab; it gives the keys to the row that had them
// last (the first at the start). Up and Down move them a row, Page Up and
// Page Down by the rows shown at once, Home and End to the ends; Enter or
// Space opens that row's project; Escape gives the keys back.
FocusScope {
    id: root

    // The height the rows are shown in: the host's room for them, where it
    // scrolls them.
    property real room: root.height
    // The rows' whole height.
    readonly property real rows_height: 54 * EditorState.recent_projects.count - 2
    // The rows shown whole at once.
    readonly property int page_rows: Math.max(Math.floor((root.room + 2) / 54), 1)
    // The row that has, or last had, the keys.
    property int current: 0

    signal opening()

    function focus_row(index: int) {
        if (rows.count === 0)
            return
        rows.itemAt(Math.max(Math.min(index, rows.count - 1), 0)).forceActiveFocus()
    }

    activeFocusOnTab: true
    Keys.onPressed: event => {
        const moves = new Map([[Qt.Key_Up, root.current - 1], [Qt.Key_Down, root.current + 1],
                               [Qt.Key_PageUp, root.current - root.page_rows],
                               [Qt.Key_PageDown, root.current + root.page_rows],
                               [Qt.Key_Home, 0], [Qt.Key_End, rows.count - 1]])
        if (moves.has(event.key))
            root.focus_row(moves.get(event.key))
        else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                 && root.current < rows.count)
            rows.itemAt(root.current).clicked()
        else if (event.key === Qt.Key_Escape)
            root.focus = false
        else
            return
        event.accepted = true
    }

    Repeater {
        id: rows

        objectName: "recent_rows"
        model: EditorState.recent_projects

        RecentProjectRow {
            required property int index
            required name
            required path

            y: 54 * index
            width: root.width // qmllint disable unqualified
            focus: index === 0
            onActiveFocusChanged: if (activeFocus) root.current = index // qmllint disable unqualified
            onClicked: {
                EditorState.open_recent_project(path)
                root.opening() // qmllint disable unqualified
            }
        }
    }
}
