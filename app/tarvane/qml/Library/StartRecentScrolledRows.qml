import QtQuick
import Tarvane

// The recent projects cut short by their room: the rows in a scroll view
// that keeps its bar drawn beside them and scrolls the row given the keys
// into view. `opening` comes once a row has asked for its project.
FadingScrollView {
    id: root

    signal opening()

    objectName: "recent_scroll"
    content_height: list.rows_height
    keep_bar_down: true

    StartRecentList {
        id: list

        // Clear of the bar.
        width: root.width - 12
        height: list.rows_height
        room: root.height
        onOpening: root.opening()
    }
}
