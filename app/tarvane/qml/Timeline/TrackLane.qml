import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The band of one track in the lanes, in line with its header row. It draws
// its background and hosts one TimelineClip per clip of the track near the
// lanes' view (ClipWindowModel: a long track costs only what is in view);
// the clips place themselves, read the track's flags and take the pointer.
// At a far zoom, where many clips are too narrow to show their parts, those
// clips get no element: one LaneClipBoxes draws them, and a press on one of
// them gives that clip its element for the gesture, which then runs as a
// press on the element's body would.
Rectangle {
    id: root

    // The track's record: a trackRow, or the track model's row.
    property var track
    property int row_index: 0

    readonly property string track_id: root.track ? root.track.id : ""

    // The drawn-together clip pressed: it has an element while the button
    // is down (a move keeps it afterwards through the pin, as any move does).
    property string pointed_clip: ""

    height: 60
    color: "#161C28"

    LaneClipBoxes {
        id: boxes
        objectName: "LaneClipBoxes"
        y: 2.5
        width: root.width
        height: 55
        source: clip_window
        color: root.track ? root.track.color : "transparent"
        track_enabled: root.track ? root.track.enabled : true
        selected: TimelineState.selected_clips
        selection_dimmed: (TimelineInteraction.drag_group && TimelineInteraction.drag_clip !== "")
                          || TimelineInteraction.trim_clip !== ""
    }

    MouseArea {
        id: boxes_area
        objectName: "boxes_area"

        // The element the pressed clip got, which runs the gesture.
        property TimelineClip held: null

        function release() {
            const element = boxes_area.held
            boxes_area.held = null
            if (element)
                element.release_from_lane()
            root.pointed_clip = ""
        }

        y: 2.5
        width: root.width
        height: 55
        enabled: boxes.count > 0 && !(root.track && root.track.locked)
        acceptedButtons: Qt.LeftButton
        preventStealing: true
        // A press beside the drawn clips goes on to the lanes (the marquee).
        onPressed: mouse => {
            const id = boxes.clip_at(mouse.x)
            if (id !== "") {
                root.pointed_clip = id
                boxes_area.held = clips.itemAt(clip_window.index_of(id)) as TimelineClip
            }
            if (!boxes_area.held) {
                root.pointed_clip = ""
                mouse.accepted = false
                return
            }
            boxes_area.held.press_from_lane(mapToItem(boxes_area.held, mouse.x, mouse.y),
                                            mouse.modifiers)
        }
        onPositionChanged: mouse => {
            if (boxes_area.held)
                boxes_area.held.move_from_lane(mapToItem(boxes_area.held, mouse.x, mouse.y))
        }
        onReleased: boxes_area.release()
        onCanceled: boxes_area.release()
    }

    Repeater {
        id: clips
        model: ClipWindowModel {
            id: clip_window
            source: root.track ? root.track.clips : null
            px_per_frame: TimelineState.zoom
            scroll_x: TimelineInteraction.scroll_x
            hold: TimelineInteraction.rezooming
            // A lane outside the timeline panel (no lanes viewport) shows
            // what its own width holds.
            viewport_width: TimelineInteraction.viewport_width > 0 ? TimelineInteraction.viewport_width
                                                                   : root.width
            // A clip under a move or an edge trim keeps its element, and so
            // the pointer, however far the view scrolls from it.
            pinned: root.pointed_clip !== "" ? root.pointed_clip
                    : TimelineInteraction.drag_track === root.track_id ? TimelineInteraction.drag_clip
                    : TimelineInteraction.trim_track === root.track_id ? TimelineInteraction.trim_clip
                    : ""
        }

        // qmllint disable unqualified
        TimelineClip {
            required property var model
            required property int index
            clip: model
            track_id: root.track ? root.track.id : ""
            track_kind: root.track ? root.track.kind : 0
            track_color: root.track ? root.track.color : "transparent"
            track_enabled: root.track ? root.track.enabled : true
            locked: root.track ? root.track.locked : false
            track_name: root.track ? root.track.name : ""
            lane_index: root.row_index
            // As the rows follow the view: a zoom moves the elements in view
            // in its own turn and the others, out of sight, at theirs, and
            // lets the parts come a few at a time.
            lane_view: model.lane_view
            px_per_frame: model.lane_view.px_per_frame
            visible: !model.parked
            in_view: model.in_view
            keep_parts: model.keeps_parts
            clip_y: 2.5
            clip_height: 55
        }
        // qmllint enable unqualified
    }
}
