import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// One media-pool entry as a square tile: its thumbnail (or a plain face while
// there is none), the duration in the top right corner, the name along the
// bottom and, for a file that cannot be found, the "Missing" pill. A left
// press starts a library drag at once; the timeline turns its release into a
// drop, and makes the tile the one the Insert (",") and Overwrite (".") keys
// place; a double click opens the item in the player as a source. A right
// press opens the tile's menu. While an analysis job works on the file
// (AnalysisJobs), its label, progress and cancel button lie above the name.
// Once its shots are described, the pointer over the tile shows the line of
// the shot at that place in the file (the tile's width being its length).
Rectangle {
    id: root

    required property var item
    // The pointer position of the last right press: the menu's anchor.
    property real menu_x: 0
    property real menu_y: 0
    property var open_menu: null
    // The file's analysis job: {kind, label, progress}, empty without one.
    readonly property var job: AnalysisJobs.job_of(root.item.id, AnalysisJobs.revision)

    // The line of the shot under the pointer; empty while there is none.
    readonly property string pointed_description: {
        const lines = root.item.shot_descriptions
        if (!hover.hovered || lines.length === 0)
            return ""
        const at = hover.point.position.x / Math.max(1, root.width)
        let shot = 0
        for (const mark of root.item.shot_marks) {
            if (at >= mark)
                ++shot
        }
        return shot < lines.length ? lines[shot] : ""
    }

    function start_drag(mouse) {
        const at = area.mapToItem(null, mouse.x, mouse.y)
        AppState.drag_media_id = root.item.id
        AppState.drag_generator_key = ""
        AppState.drag_kind = root.item.is_audio ? 1 : 0
        AppState.drag_has_audio = root.item.has_audio
        AppState.drag_duration = root.item.duration_frames
        AppState.drag_width = root.width
        AppState.drag_height = root.height
        AppState.drag_offset_x = mouse.x
        AppState.drag_offset_y = mouse.y
        AppState.drag_x = at.x
        AppState.drag_y = at.y
        AppState.drag_active = true
    }

    function open_menu_at(x, y) {
        root.menu_x = x
        root.menu_y = y
        const menu = menuComponent.createObject(root, { tile: root })
        if (root.open_menu !== null)
            root.open_menu.close()
        // The panel's top edge at the anchor, its middle 4 px right of it.
        menu.x = x - 88
        menu.y = y
        menu.closed.connect(() => {
            if (root.open_menu === menu)
                root.open_menu = null
        })
        menu.open()
        root.open_menu = menu
    }

    objectName: "media_tile"
    implicitHeight: 22
    color: root.item.is_audio ? "#2A46C8" : "#080B12"
    radius: 4

    HoverHandler {
        id: hover
    }

    ToolTip {
        visible: root.pointed_description !== ""
        delay: 500
        width: Math.min(implicitWidth, 320)

        contentItem: TextLabel {
            objectName: "shot_description"
            wrapMode: Text.Wrap
            font.pixelSize: 12
            text: root.pointed_description
        }

        // The panel of the editor's popups.
        background: Rectangle {
            radius: 4
            color: "#1A2030"
            border.width: 1
            border.color: "#1FFFFFFF"
        }
    }

    Component {
        id: menuComponent

        MediaTileMenu {}
    }

    Item {
        id: clip

        objectName: "clip"
        anchors.fill: parent
        clip: true

        Loader {
            objectName: "thumbnail"
            anchors.fill: parent
            active: root.item.thumbnail !== ""
            visible: active
            asynchronous: false
            sourceComponent: Image {
                fillMode: Image.PreserveAspectCrop
                asynchronous: false
                cache: false
                source: root.item.thumbnail // qmllint disable unqualified
            }
        }

        MouseArea {
            id: area

            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            // The grid's Flickable would take over a press that twitches, and
            // the drag would never end: the tile keeps its press, and a press
            // taken away all the same ends the drag.
            preventStealing: true
            onPressed: mouse => {
                if (mouse.button === Qt.LeftButton) {
                    EditorCommands.pick_tile(root.item.id, root.item.duration_frames)
                    root.start_drag(mouse)
                }
                else if (mouse.button === Qt.RightButton)
                    root.open_menu_at(mouse.x, mouse.y)
            }
            // A double click opens the item in the player as a source.
            onDoubleClicked: mouse => {
                if (mouse.button === Qt.LeftButton)
                    EditorCommands.open_source(root.item.id, root.item.name, root.item.duration_frames)
            }
            onReleased: AppState.drag_active = false
            onCanceled: AppState.drag_active = false
            onPositionChanged: mouse => {
                if (!area.pressed || !AppState.drag_active)
                    return
                const at = area.mapToItem(null, mouse.x, mouse.y)
                AppState.drag_x = at.x
                AppState.drag_y = at.y
            }
        }

        Rectangle {
            objectName: "duration_badge"
            // A tile shrunk below the badge's width shows its name alone
            // rather than half a duration.
            visible: (root.item.is_image || root.item.duration_text !== "") && width + 8 <= root.width
            x: root.width - width - 4
            y: 4
            width: durationLabel.implicitWidth + 8
            height: durationLabel.implicitHeight + 4
            radius: 3
            color: "#A0000000"

            TextLabel {
                id: durationLabel

                objectName: "duration_label"
                x: 4
                y: 2
                font.pixelSize: 12
                font.weight: 500
                text: root.item.is_image ? "IMG" : root.item.duration_text
            }
        }

        Loader {
            objectName: "shot_marks"
            y: root.height - 22 - 6
            width: root.width
            height: 6
            active: root.item.shot_marks.length > 0
            visible: active
            sourceComponent: MediaTileShotMarks {
                marks: root.item.shot_marks // qmllint disable unqualified
            }
        }

        Rectangle {
            objectName: "name_strip"
            y: root.height - 22
            width: root.width
            height: 22
            color: "#A0000000"

            TextLabel {
                objectName: "name_label"
                x: 4
                y: (22 - height) / 2
                width: root.width - 8
                height: implicitHeight
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: 500
                text: root.item.name
            }
        }

        Loader {
            objectName: "job_strip"
            y: root.height - 44
            width: root.width
            active: root.job.kind !== undefined
            visible: active
            sourceComponent: MediaTileJob {
                media_id: root.item.id // qmllint disable unqualified
                kind: root.job.kind // qmllint disable unqualified
                label: root.job.label // qmllint disable unqualified
                progress: root.job.progress // qmllint disable unqualified
            }
        }

        Loader {
            objectName: "missing_badge"
            x: 4
            y: 4
            active: root.item.missing
            visible: active
            asynchronous: false
            sourceComponent: MediaTileMissingBadge {
                media_id: root.item.id // qmllint disable unqualified
            }
        }
    }
}
