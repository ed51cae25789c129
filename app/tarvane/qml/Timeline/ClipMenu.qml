import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The menu a right click opens on a clip: the editor's clip commands for the
// selection, in the rows of the editor's popup lists, each with its shortcut
// and dimmed where it cannot act (read once, at the opening: the selection
// does not change while the menu is up). Detach audio is offered only on a
// video clip that still plays its own sound. On a clip of a locked track a
// line at the top says the track is locked and every edit is dimmed; Copy,
// which changes nothing, copies that clip. The menu takes the keyboard while
// it is open, so Escape closes it alone and Ctrl+C runs Copy.
Popup {
    id: root

    // Each row: {name, text, shortcut, enabled} (EditorCommands.clip_menu_rows).
    property var rows: []
    // The name of the clip's track when it is locked; empty otherwise.
    property string locked_track: ""
    // On a locked track the clips Copy takes: the clip, with its linked
    // partners while Link is on (it is not selected, and cannot be).
    property var locked_clips: []
    readonly property bool locked: root.locked_track !== ""
    readonly property real rows_y: root.locked ? 8 + 26 : 8

    function build_rows() {
        if (root.locked) {
            root.rows = EditorCommands.locked_clip_menu_rows()
            return
        }
        // Describe footage reads whether a model that takes pictures is set up.
        AnalysisJobs.look_for_vision_model()
        root.rows = EditorCommands.clip_menu_rows()
    }

    function run(name) {
        root.close()
        AppState.bump_interaction()
        if (root.locked && name === "copy")
            EditorCommands.copy_clips(root.locked_clips)
        else
            EditorCommands.run_clip_command(name)
    }

    objectName: "ClipMenu"
    width: 216
    height: root.rows_y + root.rows.length * 26 + 8
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    onAboutToShow: root.build_rows()
    onClosed: root.destroy()

    background: Item {
        // The shadow: the panel's shape, darker and 6 px lower.
        Rectangle {
            y: 6
            width: parent.width
            height: parent.height
            radius: 6
            color: "#40000000"
        }

        Rectangle {
            objectName: "panel"
            width: parent.width
            height: parent.height
            radius: 6
            color: "#1A2030"
            border.width: 1
            border.color: "#1FFFFFFF"
        }
    }

    contentItem: Item {
        focus: true
        Keys.onPressed: event => {
            if (!event.matches(StandardKey.Copy))
                return
            event.accepted = true
            if (root.rows.some(row => row.name === "copy" && row.enabled))
                root.run("copy")
        }

        TextLabel {
            objectName: "clip_menu_locked_note"
            visible: root.locked
            x: 16
            y: 8
            width: root.width - 32
            height: 26
            elide: Text.ElideRight
            text: "Track " + root.locked_track + " is locked"
            font.pixelSize: 13
            font.weight: 400
            verticalAlignment: Text.AlignVCenter
            color: "#D4A017"
        }

        Repeater {
            model: root.rows

            // qmllint disable unqualified
            ValueMenuPopupRow {
                required property int index
                required property var modelData

                objectName: "clip_menu_" + modelData.name
                x: 8
                y: root.rows_y + 26 * index
                width: root.width - 16
                text: modelData.text
                shortcut: modelData.shortcut
                enabled: modelData.enabled
                onChosen: root.run(modelData.name)
            }
            // qmllint enable unqualified
        }
    }
}
