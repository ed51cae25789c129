import QtQuick
import Tarvane

// The Audio category's local source: the import row over either the
// project's audio as tiles or, while there is none, a short explanation.
Item {
    id: root

    property var items: null

    readonly property int count: root.items ? Math.max(root.items.count, 0) : 0

    implicitHeight: 42

    ImportButton {
        width: root.width
    }

    Loader {
        objectName: "AudioEmptyState"
        active: root.count === 0
        visible: active
        asynchronous: false
        y: 42
        width: root.width
        height: Math.max(root.height - 42, 0)
        sourceComponent: AudioEmptyState {}
    }

    Loader {
        objectName: "AudioGrid"
        active: root.count > 0
        visible: active
        asynchronous: false
        y: 42
        width: root.width
        height: Math.max(root.height - 42, 0)
        sourceComponent: LibraryTabGrid {
            id: audioGrid

            count: root.count // qmllint disable unqualified

            Repeater {
                objectName: "audio_tiles"
                model: root.items // qmllint disable unqualified

                MediaTile {
                    required property var model
                    required property int index

                    x: audioGrid.tile_x(index) // qmllint disable unqualified
                    y: audioGrid.tile_y(index) // qmllint disable unqualified
                    width: 100
                    height: 100
                    item: model
                }
            }
        }
    }
}
