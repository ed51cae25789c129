import QtQuick
import Tarvane
import Tarvane.Globals

// The body of the Effects and Transitions tabs: a hint that says what a
// click does (on two lines where one is too short for it), over a scrolling
// grid of catalogue tiles. The tiles are live while a clip is selected, or
// always with `live_unselected`; a click reports the entry's id to `add`
// with the selected clip (empty for none).
Item {
    id: root

    property var catalogue: null
    property string hint_selected: ""
    property string hint_unselected: ""
    property bool live_unselected: false
    property color accent: "#6C4AC8"
    property color accent_dark: "#4D358F"

    signal add(string clip_id, string entry_id)

    readonly property bool has_selection: TimelineState.selected_clip !== ""

    Rectangle {
        objectName: "hint_row"
        width: root.width
        height: 34
        color: "#222A3A"

        TextLabel {
            objectName: "hint"
            x: 10
            width: root.width - 20
            height: 34
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            lineHeight: 0.95
            elide: Text.ElideRight
            color: "#9AA3B5"
            text: root.has_selection ? root.hint_selected : root.hint_unselected
        }
    }

    LibraryTabGrid {
        id: grid

        objectName: "catalogue_grid"
        y: 34
        width: root.width
        height: Math.max(root.height - 34, 0)
        count: root.catalogue ? root.catalogue.count : 0

        Repeater {
            objectName: "catalogue_tiles"
            model: root.catalogue

            CatalogTile {
                required property var model
                required property int index

                x: grid.tile_x(index) // qmllint disable unqualified
                y: grid.tile_y(index) // qmllint disable unqualified
                label: model.label
                has_selection: root.has_selection || root.live_unselected // qmllint disable unqualified
                accent: root.accent // qmllint disable unqualified
                accent_dark: root.accent_dark // qmllint disable unqualified
                onClicked: root.add(TimelineState.selected_clip, model.id) // qmllint disable unqualified
            }
        }
    }
}
