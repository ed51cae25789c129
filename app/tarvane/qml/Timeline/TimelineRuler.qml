import QtQuick
import QtQuick.Shapes
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The time ruler over the lanes: the marked range, the time ticks, the
// playhead pin and the markers over it, all in the lanes' horizontal coordinates
// (frame 0 at the lanes' scroll offset). Pressing anywhere seeks; dragging
// with the left button held keeps seeking; the frame snaps, to the markers
// too, while snapping is on. A right press on a marker is the marker's, which
// removes it; a double click on a marker opens the field that names it.
Item {
    id: root

    height: 30

    readonly property real scroll_x: TimelineInteraction.scroll_x
    readonly property real pixels_per_frame: TimelineState.zoom
    // On a whole pixel, as the lanes' playhead line is.
    readonly property real playhead_x: Math.round(TimelineState.playhead * pixels_per_frame + scroll_x)
    readonly property real in_x: TimelineState.in_point * pixels_per_frame + scroll_x
    readonly property real out_x: TimelineState.out_point * pixels_per_frame + scroll_x
    readonly property int snap_distance: TimelineGeometry.snap_threshold(TimelineState.snapping,
                                                                         pixels_per_frame)
    readonly property var ticks: {
        const timeline = EditorState.project.timeline
        return RulerLogic.ruler_ticks(scroll_x, width, pixels_per_frame, timeline.fps_num,
                                      timeline.fps_den)
    }
    readonly property bool has_range: TimelineState.in_point >= 0
                                      && TimelineState.in_point < TimelineState.out_point
    readonly property bool has_in: TimelineState.in_point >= 0
    readonly property bool has_out: TimelineState.out_point >= 0

    // Moves the playhead to the frame under x: the nearest frame, snapped to
    // frame 0, the clips' edges (not to the playhead itself) and the markers,
    // within the timeline. A press inside the selected clip is not snapped
    // onto its edges, so that Split still cuts it where the playhead lands.
    function frame_at(x) {
        const raw = TimelineGeometry.frame_at(x - scroll_x, pixels_per_frame)
        const snap = SnapLogic.snap_frame(EditorState.project.timeline, "", "", raw, 0,
                                          snap_distance, 0)
        let frame = EditorCommands.ruler_frame(raw, snap.start)
        // A press on a marker's flag lands on its frame, as a split or a mark
        // there is meant for it; an edge as near or nearer keeps the press.
        const edge_distance = snap.snapped && frame === snap.start ? Math.abs(frame - raw) : Infinity
        const marker = root.marker_near(raw)
        if (marker >= 0 && Math.abs(marker - raw) < edge_distance)
            frame = marker
        TimelineState.playhead = Math.max(Math.min(frame, EditorCommands.timeline_end()), 0)
    }

    // The frame of the marker nearest `frame` within the snap distance, or
    // -1 when there is none (or snapping is off).
    function marker_near(frame) {
        let best = -1
        if (root.snap_distance < 1)
            return best
        const markers = EditorState.project.timeline.markers
        for (let i = 0; i < markers.length; ++i) {
            const distance = Math.abs(markers[i].tick - frame)
            if (distance <= root.snap_distance && (best < 0 || distance < Math.abs(best - frame)))
                best = markers[i].tick
        }
        return best
    }

    Loader {
        objectName: "marked_range_band"
        active: root.has_range
        visible: active
        x: root.in_x
        width: root.out_x - root.in_x
        height: root.height
        sourceComponent: Rectangle { color: "#19D4A017" }
    }

    Loader {
        objectName: "in_point_bar"
        active: root.has_in
        visible: active
        x: root.in_x
        width: 2
        height: root.height
        sourceComponent: Rectangle { color: "#D4A017" }
    }

    Loader {
        objectName: "out_point_bar"
        active: root.has_out
        visible: active
        x: root.out_x - 2
        width: 2
        height: root.height
        sourceComponent: Rectangle { color: "#D4A017" }
    }

    // One element per tick place, kept through scrolls and zooms, which move
    // and relabel them instead of making them anew: there are a quarter more
    // places than ticks, more once ticks outgrow them (spare places show
    // nothing).
    property int tick_places: 0
    readonly property int tick_count: root.ticks.length
    function make_places() {
        root.tick_places = Math.ceil(root.tick_count * 1.25)
    }
    onTick_countChanged: {
        if (root.tick_count > root.tick_places)
            root.make_places()
    }
    onWidthChanged: root.make_places()
    Component.onCompleted: root.make_places()

    Repeater {
        model: root.tick_places

        RulerTick {
            required property int index
            tick: root.ticks[index] // qmllint disable unqualified
            height: root.height // qmllint disable unqualified
        }
    }

    // Takes every press on the ruler except a right press on a marker: the
    // markers' hit areas above it accept only the right button.
    MouseArea {
        id: seek_area
        objectName: "seek_area"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            AppState.bump_interaction()
            root.frame_at(mouse.x)
        }
        onPositionChanged: mouse => {
            if (seek_area.pressedButtons & Qt.LeftButton)
                root.frame_at(mouse.x)
        }
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                root.name_marker_at(mouse.x)
        }
    }

    // Opens the name field of the marker under x: the later of markers that
    // overlap, as it is drawn over the others.
    function name_marker_at(x) {
        for (let i = marker_flags.count - 1; i >= 0; --i) {
            const flag = marker_flags.itemAt(i)
            if (flag !== null && flag.holds(x - flag.x)) {
                flag.naming = true
                return
            }
        }
    }

    Rectangle {
        objectName: "playhead_line"
        x: root.playhead_x
        width: 1
        height: root.height
        color: "#EEF0F4"
    }

    Rectangle {
        objectName: "playhead_head"
        x: root.playhead_x - 4.5
        y: 3
        width: 10
        height: 10
        radius: 3
        color: "#EEF0F4"
    }

    // The outline ends at its third corner and the fill closes it: Qt's
    // hardware renderer loses the fill of some triangles whose outline
    // returns to its first corner (the software renderer draws them).
    ClippedShape {
        objectName: "playhead_tip"
        x: root.playhead_x - 4.5
        y: 12
        width: 10
        height: 5

        ShapePath {
            fillColor: "#EEF0F4"
            strokeColor: "transparent"
            strokeWidth: 0
            startX: 0
            startY: 0
            PathLine { x: 10; y: 0 }
            PathLine { x: 5; y: 5 }
        }
    }

    // Drawn over the playhead, so that a marker added at the playhead
    // shows at once.
    Repeater {
        id: marker_flags
        model: EditorState.project.timeline.markers

        RulerMarkerFlag {
            required property var modelData
            required property int index
            marker: modelData
            height: root.height // qmllint disable unqualified
            x: modelData.tick * root.pixels_per_frame + root.scroll_x
            // Up to the flag of the next marker at a later frame, 3 px short
            // of it; markers are in time order.
            room: {
                const markers = EditorState.project.timeline.markers
                for (let i = index + 1; i < markers.length; ++i) {
                    if (markers[i].tick > modelData.tick)
                        return (markers[i].tick - modelData.tick) * root.pixels_per_frame - 5 - 6 // qmllint disable unqualified
                }
                return Infinity
            }
        }
    }
}
