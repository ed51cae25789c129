import QtQuick
import Tarvane
import Tarvane.Globals

// The title bar's line about autosaving, beside the project title: a short
// line in red while autosaving fails (unsaved work is then not protected
// against a crash), in grey once it works again; nothing otherwise. While it
// fails, the line ends in "Details", and a click on it opens the error dialog
// with what failed and why: the reason (often a path) is too long for the
// bar. The texts come from the worker, which sends them only when the state
// changes. Without a word about autosaving, the line tells, in grey, of work
// the editor did by itself that failed (a shot scan), its Details saying
// why; once they are read, the line goes.
Item {
    id: root

    // The room the bar leaves for the line.
    property real available_width: 0
    readonly property alias text: line.text
    readonly property bool of_autosave: EditorState.autosave_notice.length > 0
    readonly property string detail: root.of_autosave
        ? (EditorState.autosave_failing ? EditorState.autosave_detail : "")
        : EditorState.background_detail
    readonly property bool has_details: root.detail.length > 0
    readonly property real details_room: root.has_details ? 8 + Math.ceil(details.implicitWidth) : 0

    function show_details() {
        if (!root.has_details || !root.enabled)
            return
        EditorState.error_message = root.detail
        if (!root.of_autosave) {
            EditorState.background_notice = ""
            EditorState.background_detail = ""
        }
    }

    objectName: "autosave_notice"
    visible: line.text.length > 0 && root.available_width > 24
    width: Math.min(Math.ceil(line.implicitWidth) + root.details_room, Math.max(0, root.available_width))
    implicitHeight: line.implicitHeight
    height: implicitHeight

    Accessible.role: root.has_details ? Accessible.Link : Accessible.StaticText
    Accessible.name: root.has_details ? line.text + ". " + details.text : line.text
    Accessible.onPressAction: root.show_details()

    TextLabel {
        id: line

        objectName: "autosave_line"
        width: Math.max(0, root.width - root.details_room)
        elide: Text.ElideRight
        font.pixelSize: 11
        color: root.of_autosave && EditorState.autosave_failing ? "#FF6B6B" : "#9AA3B5"
        text: root.of_autosave ? EditorState.autosave_notice : EditorState.background_notice
    }

    TextLabel {
        id: details

        objectName: "autosave_details"
        x: line.width + 8
        visible: root.has_details
        font.pixelSize: 11
        font.underline: true
        // A link that cannot be followed now (a dialog is open) is dimmed
        // like the bar's other controls and does not light up.
        opacity: root.enabled ? 1 : 0.35
        color: clicker.containsMouse && root.enabled ? "#EEF0F4" : "#9AA3B5"
        text: "Details"
    }

    // The whole line opens the details; over the title bar's drag area.
    MouseArea {
        id: clicker

        objectName: "autosave_details_area"
        anchors.fill: parent
        enabled: root.has_details
        hoverEnabled: true
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.show_details()
    }
}
