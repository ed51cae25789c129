import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The preview panel: the latest composited frame fitted to the canvas,
// zoomed and panned through PreviewState, the transport row, and direct
// editing of the selected element's transform on the frame. The host gives
// it only its size; everything else comes from the globals. The player has
// no keys of its own: the window's shortcuts cover playback and nudging.
Rectangle {
    id: root

    // The least height that keeps the panel usable: the header, the gaps and
    // the transport row.
    readonly property real minimum_height: 50 + 24 + 30 + 10

    // ----- frame view -----

    readonly property var timeline: EditorState.project.timeline
    readonly property real viewport_width: Math.max(0, width - 20)
    readonly property real viewport_height: Math.max(0, height - 50 - 24 - 30 - 10)
    readonly property real canvas_width: timeline.canvas_width
    readonly property real canvas_height: timeline.canvas_height
    // The largest box of the canvas's aspect inside the viewport. A canvas
    // without a usable aspect (0 × 0, or an infinite ratio against a
    // zero-height viewport) takes the viewport's width.
    readonly property real fit_width: {
        const across = root.viewport_height * (root.canvas_width / root.canvas_height)
        return Math.fround(isNaN(across) ? root.viewport_width : Math.min(root.viewport_width, across))
    }
    readonly property real fit_height: {
        const h = root.fit_width / (root.canvas_width / root.canvas_height)
        return Math.fround(isFinite(h) ? h : 0)
    }
    readonly property real frame_width: Math.fround(root.fit_width * PreviewState.viewer_zoom)
    readonly property real frame_height: Math.fround(root.fit_height * PreviewState.viewer_zoom)
    readonly property real frame_x: Math.fround((root.viewport_width - root.frame_width) * 0.5 + PreviewState.viewer_pan_x)
    readonly property real frame_y: Math.fround((root.viewport_height - root.frame_height) * 0.5 + PreviewState.viewer_pan_y)

    property bool panning: false
    property real pan_press_x: 0
    property real pan_press_y: 0
    property real pan_start_x: 0
    property real pan_start_y: 0
    property real pinch_start_zoom: 1.0

    // ----- transport -----

    // The width that keeps the transport row's time, play button, zoom badge
    // and full-screen button whole, and the least width that keeps all but
    // the badge: the row plus its 10 px margins, in whole pixels as a
    // window's minimum is.
    readonly property real minimum_width: Math.ceil(transportRow.minimum_width + 20)
    readonly property real least_width: Math.ceil(transportRow.least_width + 20)

    // A projection rewrites the clip rows in place and keeps the timeline
    // record, so the end follows the revision as well.
    readonly property int timeline_end: {
        root.follow(EditorState.projection_revision)
        return TimeFormat.timeline_end_frame(root.timeline)
    }

    // While a library item is shown alone as a source.
    readonly property bool showing_source: PreviewState.source_shown

    // ----- on-canvas editing -----

    // The live transform stands in for the stored one only while it belongs
    // to the selected element.
    readonly property var live_transform: PreviewState.override_transform
    readonly property bool use_override: PreviewState.override_active
                                         && PreviewState.override_clip === TimelineState.selected_clip
                                         && root.live_transform.valid
    // Follows the projection revision too: an undo, a nudge or an entry in
    // the inspector rewrites the clip's row in place.
    readonly property var selection_box: {
        root.follow(EditorState.projection_revision)
        // A source shows no clip of the timeline to edit.
        return ViewerMath.selection_overlay(
            root.timeline, root.showing_source ? "" : TimelineState.selected_clip, TimelineState.playhead,
            root.viewport_width, root.viewport_height, PreviewState.viewer_zoom,
            PreviewState.viewer_pan_x, PreviewState.viewer_pan_y, root.use_override,
            root.live_transform)
    }
    property real press_x: 0
    property real press_y: 0
    // 0 none, 1–4 corners 0–3, 5 rotation knob, 6 pivot.
    property int pressed_handle: 0
    property var picked_element: UiRecords.make_selection({})
    // 0 none, 1 move, 2 scale, 3 rotate, 4 pivot.
    property int drag_mode: 0
    property string drag_clip_id: ""
    property var drag_result: UiRecords.make_transform_edit({})
    property bool drag_active: false
    // Whether the pointer has gone past the drag threshold since the press:
    // until then the press is a click, which moves, scales and turns nothing
    // (a pixel of a hand's jitter would, and a snap would pull the element to
    // a line near where it was clicked).
    property bool drag_travelled: false

    color: "#1A2030"
    radius: 6

    // ----- view changes -----

    // Reads what a binding follows beside the value it returns (C++ state
    // that a projection rewrites in place, say). A call keeps the reads: the
    // QML compiler drops a read whose value goes unused, and a binding that
    // only names a property would then not follow it.
    function follow(...changes) {
    }

    function apply_view(view) {
        PreviewState.viewer_zoom = view.zoom
        PreviewState.viewer_pan_x = view.pan_x
        PreviewState.viewer_pan_y = view.pan_y
    }

    function clamp_current_view() {
        apply_view(ViewerMath.clamp_pan(root.canvas_width, root.canvas_height, root.viewport_width,
                                        root.viewport_height, PreviewState.viewer_zoom,
                                        PreviewState.viewer_pan_x, PreviewState.viewer_pan_y))
    }

    // (x, y) in viewport coordinates stays over the same image point.
    function zoom_view_at(x, y, new_zoom) {
        apply_view(ViewerMath.zoom_at(root.canvas_width, root.canvas_height, root.viewport_width,
                                      root.viewport_height, PreviewState.viewer_zoom,
                                      PreviewState.viewer_pan_x, PreviewState.viewer_pan_y,
                                      x, y, new_zoom))
    }

    // A shrinking or growing viewport must not leave the frame outside its
    // pan limits.
    onViewport_widthChanged: clamp_current_view()
    onViewport_heightChanged: clamp_current_view()

    // ----- on-canvas editing -----

    // The handle within 10 px of (x, y): the knob before the pivot before the
    // corners, a lower corner before a higher one.
    function handle_at(x, y) {
        const box = root.selection_box
        if (!box.valid)
            return 0
        const points = [[5, box.handle_x, box.handle_y], [6, box.anchor_x, box.anchor_y],
                        [1, box.x0, box.y0], [2, box.x1, box.y1], [3, box.x2, box.y2],
                        [4, box.x3, box.y3]]
        for (const [handle, px, py] of points) {
            if ((x - px) * (x - px) + (y - py) * (y - py) <= 100)
                return handle
        }
        return 0
    }

    function press_canvas(x, y) {
        EditorCommands.note_press_selection()
        root.press_x = x
        root.press_y = y
        root.drag_travelled = false
        root.pressed_handle = handle_at(x, y)
        if (root.pressed_handle !== 0) {
            // A handle press keeps the selection as it is.
            root.drag_mode = root.pressed_handle === 5 ? 3 : root.pressed_handle === 6 ? 4 : 2
            root.drag_clip_id = TimelineState.selected_clip
            return
        }
        const picked = ViewerMath.pick_clip(root.timeline, TimelineState.playhead, x, y,
                                            root.viewport_width, root.viewport_height,
                                            PreviewState.viewer_zoom, PreviewState.viewer_pan_x,
                                            PreviewState.viewer_pan_y)
        root.picked_element = picked
        if (picked.clip !== "") {
            UiState.set_selection(TimelineLogic.press_selection(root.timeline, picked.track,
                                                                picked.clip, TimelineState.linkage))
            root.drag_mode = 1
            root.drag_clip_id = picked.clip
        } else if (TimelineState.selected_clip !== ""
                   && ViewerMath.point_in_clip(root.timeline, TimelineState.selected_clip,
                                               TimelineState.playhead, x, y, root.viewport_width,
                                               root.viewport_height, PreviewState.viewer_zoom,
                                               PreviewState.viewer_pan_x, PreviewState.viewer_pan_y)) {
            // The selected element may lie under another one: it can still be
            // grabbed where nothing above it is picked.
            root.drag_mode = 1
            root.drag_clip_id = TimelineState.selected_clip
        } else {
            // A press on empty canvas deselects.
            EditorCommands.clear_selection()
        }
    }

    // One step of the drag, always measured from the press.
    function drag_canvas(x, y) {
        if (root.drag_mode === 0)
            return
        if (!root.drag_travelled && !PointerTravel.past_drag_distance(x - root.press_x, y - root.press_y))
            return
        root.drag_travelled = true
        const args = [root.timeline, root.drag_clip_id, TimelineState.playhead, root.press_x,
                      root.press_y, x, y, root.viewport_width, root.viewport_height,
                      PreviewState.viewer_zoom, PreviewState.viewer_pan_x, PreviewState.viewer_pan_y]
        let step
        if (root.drag_mode === 1)
            step = ViewerMath.place_move(...args, 6)
        else if (root.drag_mode === 2)
            step = ViewerMath.place_scale(...args)
        else if (root.drag_mode === 3)
            step = ViewerMath.place_rotate(...args, 3)
        else
            step = ViewerMath.place_anchor(...args)
        root.drag_result = step
        if (!step.valid)
            return
        root.drag_active = true
        PreviewState.override_clip = root.drag_clip_id
        PreviewState.override_transform = step
        PreviewState.override_commit_pending = false
        PreviewState.override_active = true
        EditorState.preview_override(root.drag_clip_id, step.position_x, step.position_y,
                                     step.anchor_x, step.anchor_y, step.scale, step.rotation,
                                     step.opacity, TimelineState.playhead)
    }

    // Ends a drag. Only a real change is committed, as one edit however many
    // steps the drag had; anything else puts the stored state back on screen.
    function finish_drag(commit) {
        if (root.drag_mode !== 0)
            EditorCommands.hold_view_gesture(false)
        const result = root.drag_result
        if (root.drag_active && result.valid && commit && result.changed) {
            EditorState.set_transform(root.drag_clip_id, result.position_x, result.position_y,
                                      result.anchor_x, result.anchor_y, result.scale,
                                      result.rotation, result.opacity, TimelineState.playhead)
            // The override stays on screen until the committed frame arrives.
            PreviewState.override_commit_pending = true
        } else if (root.drag_active) {
            EditorState.refresh_frame(TimelineState.playhead)
            PreviewState.override_active = false
            PreviewState.override_commit_pending = false
        }
        root.drag_mode = 0
        root.pressed_handle = 0
        root.drag_active = false
    }

    // Escape during a transform drag: the element and the picture go back
    // to what is stored, and the release finds no drag to commit.
    Connections {
        target: EditorCommands
        enabled: root.drag_mode !== 0
        function onView_gesture_cancelled() {
            root.finish_drag(false)
        }
    }

    function cursor_for(handle, dragging) {
        if (handle === 1 || handle === 3)
            return Qt.SizeFDiagCursor
        if (handle === 2 || handle === 4)
            return Qt.SizeBDiagCursor
        if (dragging)
            return Qt.ClosedHandCursor
        if (handle === 5)
            return Qt.OpenHandCursor
        if (handle === 6)
            return Qt.CrossCursor
        return Qt.ArrowCursor
    }

    Item {
        id: clipRegion

        anchors.fill: parent
        clip: true

        PanelHeader {
            objectName: "preview_header"
            width: root.width
            height: 50
            header_width: root.width
            title: root.showing_source ? "Source" : "Preview"
        }

        Item {
            id: viewport

            objectName: "viewport"
            x: 10
            y: 50
            width: root.viewport_width
            height: root.viewport_height
            clip: true

            FrameView {
                objectName: "frame_image"
                x: root.frame_x
                y: root.frame_y
                width: root.frame_width
                height: root.frame_height
            }

            MouseArea {
                id: canvasArea

                objectName: "canvas_area"
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                hoverEnabled: true
                cursorShape: {
                    if (root.panning)
                        return Qt.ClosedHandCursor
                    if (root.drag_mode === 0)
                        return root.cursor_for(canvasArea.containsMouse ? root.handle_at(canvasArea.mouseX, canvasArea.mouseY) : 0, false)
                    return root.cursor_for(root.pressed_handle, true)
                }

                onPressed: mouse => {
                    // A second button pressed during a pan or a transform drag
                    // is ignored: the drag in progress ends with its own
                    // button's release, and only then is committed.
                    if (root.panning || root.drag_mode !== 0)
                        return
                    const pan = mouse.button === Qt.RightButton
                              || (mouse.button === Qt.LeftButton && (mouse.modifiers & Qt.AltModifier))
                    if (pan) {
                        AppState.bump_interaction()
                        root.panning = true
                        root.pan_press_x = mouse.x
                        root.pan_press_y = mouse.y
                        root.pan_start_x = PreviewState.viewer_pan_x
                        root.pan_start_y = PreviewState.viewer_pan_y
                    } else if (mouse.button === Qt.LeftButton) {
                        root.press_canvas(mouse.x, mouse.y)
                        if (root.drag_mode !== 0)
                            EditorCommands.hold_view_gesture(true)
                    }
                }
                onPositionChanged: mouse => {
                    if (!canvasArea.pressed)
                        return
                    if (root.panning) {
                        root.apply_view(ViewerMath.clamp_pan(
                            root.canvas_width, root.canvas_height, root.viewport_width,
                            root.viewport_height, PreviewState.viewer_zoom,
                            root.pan_start_x + (mouse.x - root.pan_press_x),
                            root.pan_start_y + (mouse.y - root.pan_press_y)))
                    } else {
                        root.drag_canvas(mouse.x, mouse.y)
                    }
                }
                onReleased: mouse => {
                    if (root.panning)
                        root.panning = false
                    else if (mouse.button === Qt.LeftButton)
                        root.finish_drag(true)
                }
                onCanceled: {
                    root.panning = false
                    root.finish_drag(false)
                }
                onWheel: wheel => {
                    AppState.bump_interaction()
                    const dx = wheel.pixelDelta.x !== 0 ? wheel.pixelDelta.x : wheel.angleDelta.x
                    const dy = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y
                    if (wheel.modifiers & (Qt.ControlModifier | Qt.MetaModifier)) {
                        root.zoom_view_at(wheel.x, wheel.y, PreviewState.viewer_zoom * Math.pow(1.0015, dy))
                    } else {
                        root.apply_view(ViewerMath.pan_by(
                            root.canvas_width, root.canvas_height, root.viewport_width,
                            root.viewport_height, PreviewState.viewer_zoom,
                            PreviewState.viewer_pan_x, PreviewState.viewer_pan_y, dx, dy))
                    }
                    wheel.accepted = true
                }
            }

            // The overlays draw the snap guides and the transform gizmo; they
            // take no pointer input, so presses reach the canvas area.
            // (Their bindings read the player through `root`, which the linter
            // does not follow into a Loader's component.)
            // qmllint disable unqualified
            Loader {
                objectName: "vertical_snap_guide"
                active: root.drag_active && root.drag_result.snap_v
                visible: active
                asynchronous: false
                sourceComponent: CanvasSnapGuide {
                    vertical: true
                    position: root.drag_result.guide_x
                    viewport_width: root.viewport_width
                    viewport_height: root.viewport_height
                }
            }

            Loader {
                objectName: "horizontal_snap_guide"
                active: root.drag_active && root.drag_result.snap_h
                visible: active
                asynchronous: false
                sourceComponent: CanvasSnapGuide {
                    vertical: false
                    position: root.drag_result.guide_y
                    viewport_width: root.viewport_width
                    viewport_height: root.viewport_height
                }
            }

            Loader {
                objectName: "selection_outline"
                active: root.selection_box.valid
                visible: active
                asynchronous: false
                sourceComponent: CanvasSelectionOutline {
                    width: root.viewport_width
                    height: root.viewport_height
                    box: root.selection_box
                }
            }

            Loader {
                objectName: "corner_handle_0"
                active: root.selection_box.valid
                visible: active
                asynchronous: false
                sourceComponent: CanvasHandleMarker {
                    centre_x: root.selection_box.x0
                    centre_y: root.selection_box.y0
                    side: 10
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: "#66000000"
                }
            }

            Loader {
                objectName: "corner_handle_1"
                active: root.selection_box.valid
                visible: active
                asynchronous: false
                sourceComponent: CanvasHandleMarker {
                    centre_x: root.selection_box.x1
                    centre_y: root.selection_box.y1
                    side: 10
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: "#66000000"
                }
            }

            Loader {
                objectName: "corner_handle_2"
                active: root.selection_box.valid
                visible: active
                asynchronous: false
                sourceComponent: CanvasHandleMarker {
                    centre_x: root.selection_box.x2
                    centre_y: root.selection_box.y2
                    side: 10
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: "#66000000"
                }
            }

            Loader {
                objectName: "corner_handle_3"
                active: root.selection_box.valid
                visible: active
                asynchronous: false
                sourceComponent: CanvasHandleMarker {
                    centre_x: root.selection_box.x3
                    centre_y: root.selection_box.y3
                    side: 10
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: "#66000000"
                }
            }

            Loader {
                objectName: "pivot_crosshair"
                active: root.selection_box.valid
                visible: active
                asynchronous: false
                sourceComponent: PivotCrosshair {
                    width: root.viewport_width
                    height: root.viewport_height
                    pivot_x: root.selection_box.anchor_x
                    pivot_y: root.selection_box.anchor_y
                }
            }

            Loader {
                objectName: "pivot_ring"
                active: root.selection_box.valid
                visible: active
                asynchronous: false
                sourceComponent: CanvasHandleMarker {
                    centre_x: root.selection_box.anchor_x
                    centre_y: root.selection_box.anchor_y
                    side: 8
                    color: "transparent"
                    border.width: 1.5
                    border.color: "#D4A017"
                }
            }

            Loader {
                objectName: "rotation_knob"
                active: root.selection_box.valid
                visible: active
                asynchronous: false
                sourceComponent: CanvasHandleMarker {
                    centre_x: root.selection_box.handle_x
                    centre_y: root.selection_box.handle_y
                    side: 12
                    color: "transparent"
                    border.width: 2.5
                    border.color: "#FFFFFF"
                }
            }

            Loader {
                objectName: "rotation_badge"
                active: root.drag_mode === 3 && root.drag_active && root.drag_result.valid
                visible: active
                asynchronous: false
                sourceComponent: RotationBadge {
                    rotation_degrees: root.drag_result.rotation
                    knob_x: root.selection_box.handle_x
                    knob_y: root.selection_box.handle_y
                }
            }

            // qmllint enable unqualified

            // Two-finger zoom about the gesture's centre, relative to the zoom
            // at the gesture's start; the gesture's rotation is ignored.
            PinchHandler {
                objectName: "pinch"
                target: null
                onActiveChanged: {
                    if (active)
                        root.pinch_start_zoom = PreviewState.viewer_zoom
                }
                onUpdated: root.zoom_view_at(centroid.position.x, centroid.position.y,
                                             root.pinch_start_zoom * activeScale)
            }
        }

        SourceBar {
            x: 10
            y: 50 + root.viewport_height + 2
            width: root.viewport_width
            height: 20
            visible: root.showing_source
            timeline: root.timeline
        }

        PlayerTransportRow {
            id: transportRow

            objectName: "transport_row"
            x: 10
            y: 50 + root.viewport_height + 24
            width: root.viewport_width
            timeline: root.timeline
            end_frame: root.timeline_end
        }
    }
}
