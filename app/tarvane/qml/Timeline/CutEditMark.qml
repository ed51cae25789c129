import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// What a roll, slip or slide drag would do, drawn on the lanes while the
// pointer holds: the cut's new place (roll), the clip's new place (slide) or
// the clip itself (slip), in amber, with a chip that says the change.
Item {
    id: root

    required property var panel

    readonly property var timeline: EditorState.project.timeline
    readonly property int frames: TimelineTools.edit_frames
    readonly property string kind: TimelineTools.edit_kind
    readonly property int box_start: root.kind === "slide" ? TimelineTools.edit_start + root.frames
                                                           : TimelineTools.edit_start
    readonly property int lane_y: (TimelineTools.edit_row + 1) * 68
    readonly property string change_text: {
        const fps = root.timeline.fps_num > 0 ? root.timeline.fps_num / root.timeline.fps_den : 1
        const seconds = root.frames / fps
        return (seconds >= 0 ? "+" : "\u2212") + Math.abs(seconds).toFixed(2) + "s"
    }

    // The player shows the pictures on the two sides of the edit point as
    // the edit would make them, from the press on; the release's edit (or a
    // refresh, when nothing moved) brings the playhead's picture back. The
    // gesture is read from the tools themselves, not from this item's
    // bindings: the release ends it before its travel goes back to nothing,
    // and that change may reach this item before its own `kind` follows.
    function show_sides() {
        const tools = TimelineTools
        const kind = tools.edit_kind
        if (kind === "")
            return
        const frames = tools.edit_frames
        const frame = kind === "roll" ? tools.edit_cut + frames
                    : kind === "slip" ? frames
                    : tools.edit_start + frames
        EditorState.preview_cut_edit(kind, tools.edit_clip, tools.edit_other, frame, tools.edit_alone)
    }

    onFramesChanged: root.show_sides()
    Component.onCompleted: root.show_sides()

    Rectangle {
        objectName: "cut_edit_line"
        visible: root.kind === "roll"
        x: (TimelineTools.edit_cut + root.frames) * TimelineState.zoom - 1
        y: root.lane_y
        width: 2
        height: 60
        color: "#D4A017"
    }

    Rectangle {
        objectName: "cut_edit_box"
        visible: root.kind !== "roll"
        x: root.box_start * TimelineState.zoom
        y: root.lane_y + 2.5
        width: TimelineTools.edit_duration * TimelineState.zoom
        height: 58
        radius: 4
        color: "transparent"
        border.color: "#D4A017"
        border.width: 2
    }

    TimelineMiniButton {
        objectName: "cut_edit_chip"
        text: (root.kind === "roll" ? "Roll " : root.kind === "slip" ? "Slip " : "Slide ") + root.change_text
        x: (root.kind === "roll" ? TimelineTools.edit_cut + root.frames : root.box_start)
           * TimelineState.zoom - (root.kind === "roll" ? width / 2 : 0)
        y: Math.max(root.lane_y - height - 4, -TimelineInteraction.scroll_y)
    }
}
