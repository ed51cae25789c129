import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The timeline: the toolbar, the ruler, the column of track headers and the
// scrolled lanes with their clips, transition boxes, the feedback layers of
// the gestures and the playhead. It keeps no timeline data of its own, only
// the view (zoom, scroll, the drag in progress): tracks and clips come from
// EditorState.project, and every edit leaves through an EditorState or
// EffectsState callback when its gesture ends.
//
// Rows: toolbar 40, ruler 30, body the rest. Columns: headers 100, then 60
// of the panel's fill, then the lanes (and the ruler above them) from x 160.
// Lane k starts at content y 68 × (k + 1), below a free 60-high band.
Rectangle {
    id: root

    color: "#1A2030"
    radius: 6

    // ----- the view -----

    readonly property timelineView timeline: EditorState.project.timeline
    readonly property var tracks: timeline.tracks
    readonly property int track_count: {
        root.follow(EditorState.projection_revision)
        return root.tracks ? root.tracks.rowCount() : 0
    }
    readonly property int end_frame: {
        root.follow(EditorState.projection_revision)
        return TimeFormat.timeline_end_frame(root.timeline)
    }
    readonly property real viewport_height: height - 40 - 30
    readonly property real lanes_viewport_width: Math.max(width - 160, 0)
    readonly property real header_column_width: 100
    readonly property real content_width: TimelineGeometry.content_width(
        end_frame, timeline.fps_num, timeline.fps_den, TimelineState.zoom)
    readonly property real content_height: TimelineGeometry.content_height(track_count)
    readonly property real lanes_content_width: Math.max(content_width, lanes_viewport_width)
    readonly property real lanes_content_height: Math.max(viewport_height, content_height)
    readonly property real min_scroll_x: Math.min(lanes_viewport_width - content_width, 0)
    readonly property real min_scroll_y: Math.min(viewport_height - content_height, 0)
    // In the lanes' view, which does not scroll, on a whole logical pixel of
    // the window whatever the screen's scale: Qt Quick's software renderer
    // counts what an opaque item covers in whole logical pixels and does not
    // draw such an item again where what lies under it is redrawn, so a line
    // at a fraction of a pixel (a half at 200 %) covers nothing and is left
    // out wherever a clip under it is drawn again. Inside the scrolled
    // content the line's place on the window is the scroll plus its own x,
    // summed in single precision: a scroll of many fraction bits left it a
    // ten-thousandth off the pixel, and a clip drawn again under it hid it.
    readonly property real playhead_x: Math.round(TimelineInteraction.scroll_x
                                                  + TimelineState.playhead * TimelineState.zoom)
    // Whether the row of track `index` reaches into the lanes' view. A row
    // wholly out of it is drawn transparent: Qt Quick's software renderer
    // painted the icons of such rows (the link badges, the headers' toggles)
    // over the panels above the timeline once the rows had been made again
    // (a track undone and redone), though the lanes and headers clip them.
    function row_in_view(index) {
        const top = (index + 1) * 68 + TimelineInteraction.scroll_y
        return top + 68 > 0 && top < root.viewport_height
    }

    readonly property int snap_threshold_frames: TimelineGeometry.snap_threshold(
        TimelineState.snapping, TimelineState.zoom)

    // Window positions, mapped again whenever a drag's pointer moves, so
    // they are current at every event that reads them.
    readonly property point panel_origin: {
        root.follow(root.x, root.y, root.width, root.height, AppState.drag_x, AppState.drag_y,
                    TimelineInteraction.pointer_x, TimelineInteraction.pointer_y)
        return root.mapToItem(null, 0, 0)
    }
    readonly property point lanes_origin: {
        root.follow(root.panel_origin)
        return lanes_area.mapToItem(null, 0, 0)
    }

    // ----- clip moves and edge trims -----

    // Targets while no gesture runs: invalid, so no layer shows.
    property dragPlacement idle_move
    property trimPlacement idle_trim
    property groupPlacement idle_group
    property dropPlacement idle_drop

    readonly property bool move_armed: TimelineInteraction.drag_clip !== ""
    readonly property int move_frame_delta: TimelineGeometry.frames_for(TimelineInteraction.drag_dx,
                                                                        TimelineState.zoom)
    readonly property int move_target_lane: TimelineGeometry.move_target_lane(
        TimelineInteraction.drag_row, TimelineInteraction.drag_dy, TimelineInteraction.drag_grab_y)
    readonly property bool move_release_pending: TimelineInteraction.drop_pending
    // A picture of the magnetic main lane dragged along it with the linked
    // sound a click picked with it moves as the picture alone, to where the
    // magnet inserts it; with Link on its sound follows it there.
    readonly property bool pair_on_lane: move_armed && TimelineInteraction.drag_group && TimelineState.magnet
        && TimelineState.linkage && move_target_lane === TimelineInteraction.drag_row
        && SnapLogic.moves_with_its_partners(root.timeline, TimelineState.selected_clips,
                                             TimelineInteraction.drag_track, TimelineInteraction.drag_clip)
    readonly property bool single_move_active: move_armed && (!TimelineInteraction.drag_group || pair_on_lane)
    readonly property bool group_move_active: move_armed && TimelineInteraction.drag_group && !pair_on_lane
    readonly property dragPlacement move_snap: {
        root.follow(EditorState.projection_revision)
        if (!root.single_move_active)
            return root.idle_move
        return SnapLogic.snap_position(root.timeline, TimelineInteraction.drag_track,
                                       TimelineInteraction.drag_clip, root.move_frame_delta,
                                       root.move_target_lane, TimelineState.playhead,
                                       root.snap_threshold_frames, TimelineState.magnet)
    }
    readonly property groupPlacement group_move_plan: {
        root.follow(EditorState.projection_revision)
        if (!root.group_move_active)
            return root.idle_group
        return SnapLogic.snap_group_position(root.timeline, TimelineState.selected_clips,
                                             TimelineInteraction.drag_track,
                                             TimelineInteraction.drag_clip, root.move_frame_delta,
                                             root.move_target_lane, TimelineState.playhead,
                                             root.snap_threshold_frames, TimelineState.magnet)
    }

    readonly property bool trim_armed: TimelineInteraction.trim_clip !== ""
    readonly property int trim_frame_delta: TimelineGeometry.frames_for(
        TimelineInteraction.trim_delta, TimelineState.zoom)
    readonly property trimPlacement trim_snap: {
        root.follow(EditorState.projection_revision)
        if (!root.trim_armed)
            return root.idle_trim
        return SnapLogic.snap_edit(root.timeline, TimelineInteraction.trim_track,
                                   TimelineInteraction.trim_clip,
                                   TimelineInteraction.trim_from_start, root.trim_frame_delta,
                                   TimelineState.playhead, root.snap_threshold_frames,
                                   TimelineState.linkage && !TimelineInteraction.trim_alone,
                                   TimelineState.magnet)
    }

    // ----- roll, slip and slide -----

    property snapResult idle_cut_snap
    readonly property bool cut_edit_armed: TimelineTools.edit_kind !== ""
    // Where the dragged cut (roll) or clip (slide) lands, snapped as a trim
    // is; a slip moves its pictures by the pointer's travel, never snapped.
    // Each stops, as a trim does, where a file it reaches into ends.
    readonly property snapResult cut_edit_snap: {
        root.follow(EditorState.projection_revision)
        if (!root.cut_edit_armed)
            return root.idle_cut_snap
        const tools = TimelineTools
        const roll = tools.edit_kind === "roll"
        return TimelineTools.snap_cut_edit(root.timeline, tools.edit_kind, tools.edit_track, tools.edit_clip,
                                           tools.edit_other, roll ? tools.edit_cut : tools.edit_start,
                                           tools.edit_duration,
                                           TimelineGeometry.frames_for(tools.edit_dx, TimelineState.zoom),
                                           root.snap_threshold_frames, TimelineState.playhead,
                                           TimelineState.linkage && !tools.edit_alone)
    }
    // The gesture's change in frames, as its release commits it.
    readonly property int cut_edit_frames: !root.cut_edit_armed ? 0
        : root.cut_edit_snap.start - (TimelineTools.edit_kind === "roll" ? TimelineTools.edit_cut
                                                                          : TimelineTools.edit_start)
    onCut_edit_framesChanged: TimelineTools.edit_frames = root.cut_edit_frames

    // ----- drops from the library -----

    readonly property bool library_drag_active: AppState.drag_active
    // Left and top edges inside, right and bottom edges outside.
    readonly property bool library_drag_inside: AppState.drag_x >= panel_origin.x
                                                && AppState.drag_x < panel_origin.x + width
                                                && AppState.drag_y >= panel_origin.y
                                                && AppState.drag_y < panel_origin.y + height
    readonly property bool library_drop_hover: library_drag_active && library_drag_inside
    readonly property int drop_frame: TimelineGeometry.frame_at(
        AppState.drag_x - lanes_origin.x - TimelineInteraction.scroll_x, TimelineState.zoom)
    readonly property int drop_lane: TimelineGeometry.lane_at(
        AppState.drag_y - lanes_origin.y - TimelineInteraction.scroll_y)
    readonly property dropPlacement drop_target: {
        root.follow(EditorState.projection_revision)
        return root.library_drop_hover ? root.drop_target_now() : root.idle_drop
    }

    // Reads what a binding follows beside the value it returns (C++ state
    // that a projection rewrites in place, say). A call keeps the reads: the
    // QML compiler drops a read whose value goes unused, and a binding that
    // only names a property would then not follow it.
    function follow(...changes) {
    }

    // A video with sound held over an audio lane drops its sound there.
    function drop_kind() {
        const lane = root.drop_lane
        if (AppState.drag_kind !== 0 || !AppState.drag_has_audio || lane < 0 || lane >= root.tracks.rowCount())
            return AppState.drag_kind
        return root.tracks.get(lane).kind === 1 ? 1 : 0
    }

    function drop_target_now() {
        return SnapLogic.snap_drop_position(root.timeline, root.drop_kind(), AppState.drag_duration,
                                            root.drop_frame, root.drop_lane, TimelineState.playhead,
                                            root.snap_threshold_frames, TimelineState.magnet)
    }

    // ----- edge auto-scroll -----

    readonly property bool any_drag_armed: move_armed || trim_armed || cut_edit_armed || library_drop_hover
    // An edge trim scrolls only sideways.
    readonly property bool vertical_drag_armed: move_armed || library_drop_hover
    readonly property real drag_pointer_x: library_drop_hover ? AppState.drag_x
                                                              : TimelineInteraction.pointer_x
    readonly property real drag_pointer_y: library_drop_hover ? AppState.drag_y
                                                              : TimelineInteraction.pointer_y
    readonly property real auto_scroll_speed_x: any_drag_armed
        ? TimelineGeometry.auto_scroll_speed(drag_pointer_x, lanes_origin.x, lanes_viewport_width)
        : 0
    // The vertical edge zones scroll only once the pointer has moved into
    // one during the drag: a drag that begins inside a zone (a clip pressed
    // in the lowest row in view, a library item brought in low or over the
    // ruler) scrolls nothing until the pointer has been out of the zones.
    property bool vertical_zone_entered: false
    readonly property real auto_scroll_speed_y: vertical_drag_armed && vertical_zone_entered
        ? TimelineGeometry.auto_scroll_speed(drag_pointer_y, lanes_origin.y, viewport_height)
        : 0
    readonly property bool auto_scroll_active: any_drag_armed
        && (Math.abs(auto_scroll_speed_x) >= 1e-6 || Math.abs(auto_scroll_speed_y) >= 1e-6)
    property real auto_scroll_step_x: 0
    property real auto_scroll_step_y: 0

    // Read from the globals, not from the bindings above, which may not yet
    // have taken the change that calls this.
    function track_vertical_zone() {
        if (!root.vertical_drag_armed) {
            root.vertical_zone_entered = false
            return
        }
        const pointer = root.library_drop_hover ? AppState.drag_y : TimelineInteraction.pointer_y
        const speed = TimelineGeometry.auto_scroll_speed(pointer, lanes_area.mapToItem(null, 0, 0).y,
                                                         root.viewport_height)
        if (Math.abs(speed) < 1e-6)
            root.vertical_zone_entered = true
    }

    // The time of the timer's last tick, or of its start (ms).
    property real auto_scroll_last: 0

    // How many of the timer's intervals passed since its last tick, at most
    // four. A tick comes late while frames take longer than the interval
    // (the timer runs on the window's frames, and a busy machine or a costly
    // frame slows them) and a late tick is not made up by another: each
    // tick moves by the time that passed, so the scroll keeps its speed in
    // pixels a second, and a long stall does not make it jump.
    function auto_scroll_ticks(now) {
        const ticks = (now - root.auto_scroll_last) / auto_scroll_timer.interval
        root.auto_scroll_last = now
        return Math.max(0, Math.min(ticks, 4))
    }

    // One tick (or `ticks` of them): scroll by the clamped speed and take the
    // same distance off the drag's travel, so the dragged clip or edge stays
    // under the pointer.
    function auto_scroll_tick(ticks = 1) {
        const view = TimelineInteraction
        root.auto_scroll_step_x = TimelineGeometry.clamp_scroll(
            view.scroll_x + root.auto_scroll_speed_x * ticks, root.min_scroll_x) - view.scroll_x
        root.auto_scroll_step_y = TimelineGeometry.clamp_scroll(
            view.scroll_y + root.auto_scroll_speed_y * ticks, root.min_scroll_y) - view.scroll_y
        view.scroll_x += root.auto_scroll_step_x
        view.scroll_y += root.auto_scroll_step_y
        if (root.move_armed) {
            view.drag_dx -= root.auto_scroll_step_x
            view.drag_dy -= root.auto_scroll_step_y
        }
        if (root.trim_armed)
            view.trim_delta -= root.auto_scroll_step_x
        if (root.cut_edit_armed)
            TimelineTools.edit_dx -= root.auto_scroll_step_x
    }

    // ----- commits -----

    // A released move is committed once its target is valid and changes
    // something; the record is cleared either way, so no gesture stays armed.
    function commit_move() {
        const view = TimelineInteraction
        if (!view.drop_pending)
            return
        if (view.drag_group && !root.pair_on_lane) {
            const plan = root.group_move_plan
            if (plan.valid && !plan.unchanged)
                EditorState.move_clip_group(plan.moves)
            else if (plan.valid && plan.kept_lanes) {
                // Pictures and sounds dragged together stay on their own
                // tracks; a drop that would move nothing says so, as the
                // refusal it is (the title after the message, which clears it).
                EditorState.error_message = qsTr("Couldn't move the clips: pictures and sounds moved together keep their tracks; turn Link off to move a picture or a sound alone.")
                EditorState.notice_title = qsTr("Edit not possible")
            }
        } else {
            const target = root.move_snap
            if (target.valid && !target.unchanged) {
                // A pair moved along the main lane can land its sound on another track.
                if (view.drag_group)
                    root.await_linked_sound()
                EditorState.move_clip(view.drag_clip, target.track_id, target.start,
                                      target.track_index, target.ripple)
            }
        }
        view.drag_track = ""
        view.drag_clip = ""
        view.drag_group = false
        view.drag_dx = 0
        view.drag_dy = 0
        view.drop_pending = false
    }

    // The edge handle's release ends `trimming` while the clip is still named.
    function commit_trim() {
        const view = TimelineInteraction
        if (view.trimming || view.trim_clip === "")
            return
        const target = root.trim_snap
        if (target.valid && !target.unchanged) {
            // A J- or L-cut can send a sound to another track.
            root.await_linked_sound()
            EditorState.trim_clip(view.trim_clip, target.start, target.duration, view.trim_alone)
        }
        view.trim_track = ""
        view.trim_clip = ""
        view.trim_delta = 0
        view.trim_alone = false
    }

    // Where the last drop lands, until the projection that holds it arrives.
    property var drop_reveal: null

    // A library drag that ends over the panel (ruler and toolbar included)
    // drops its item; one that ends elsewhere, or that Escape ended (it
    // then carries nothing), sends nothing.
    function commit_drop() {
        if (AppState.drag_active || !root.library_drag_inside)
            return
        if (AppState.drag_media_id === "" && AppState.drag_generator_key === "")
            return
        const target = root.drop_target_now()
        root.drop_reveal = { row: target.track_index, start: target.start, length: AppState.drag_duration }
        if (AppState.drag_generator_key !== "")
            EditorState.drop_generated(AppState.drag_generator_key, target.track_id, target.start,
                                       target.track_index, AppState.drag_duration)
        else
            EditorState.drop_media(AppState.drag_media_id, target.track_id, target.start,
                                   target.track_index, target.ripple)
    }

    // Scrolls the lanes to show the start of a clip `length` frames long at
    // `start` on row `row`: its whole row, and the first lane height of it.
    function reveal_place(row, start, length) {
        const view = TimelineInteraction
        view.scroll_y = TimelineGeometry.reveal_scroll((row + 1) * 68, 60, view.scroll_y,
                                                       root.viewport_height, root.min_scroll_y)
        view.scroll_x = TimelineGeometry.reveal_scroll(
            start * TimelineState.zoom, Math.min(length * TimelineState.zoom, 60), view.scroll_x,
            root.lanes_viewport_width, root.min_scroll_x)
    }

    // The track or clip a drop made is scrolled into view.
    function reveal_drop() {
        const place = root.drop_reveal
        root.drop_reveal = null
        if (place)
            root.reveal_place(place.row, place.start, place.length)
    }

    // An edit that may put a linked sound on another track (a detach, a J-
    // or L-cut, whose ripple can push a later sound off its track too, a
    // pair moved along the main lane) waits here for it: EditorCommands notes
    // the track each linked sound lay on before. The sound often lands on a
    // new track under all the others, out of view.
    property bool sound_reveal: false

    function await_linked_sound() {
        EditorCommands.note_linked_sounds()
        root.sound_reveal = true
    }

    // Scrolls to the first linked sound that is new or on another track.
    function reveal_moved_sound() {
        if (!root.sound_reveal)
            return
        const sound = EditorCommands.moved_linked_sound()
        if (!sound)
            return
        root.sound_reveal = false
        root.reveal_place(sound.row, sound.start, sound.duration)
    }

    Connections {
        target: EditorCommands
        function onAudio_detaching() {
            root.await_linked_sound()
        }
        // Escape during a marquee: the band goes, and the release that
        // follows leaves the selection that Escape put back.
        function onView_gesture_cancelled() {
            root.background_armed = false
            TimelineInteraction.marquee_active = false
        }
    }

    // A press or a refused edit ends the wait: the sound never came.
    readonly property int interaction_count: AppState.interaction_count
    onInteraction_countChanged: root.sound_reveal = false
    readonly property int refused_edits: EditorState.refused_edits
    onRefused_editsChanged: root.sound_reveal = false

    readonly property int projection_revision: EditorState.projection_revision
    // Deferred, so the sizes and limits follow the new projection first.
    onProjection_revisionChanged: {
        if (root.drop_reveal)
            Qt.callLater(root.reveal_drop) // qmllint disable
        if (root.sound_reveal)
            Qt.callLater(root.reveal_moved_sound) // qmllint disable
    }

    // The commit trackers. Deferred, so the handler that raised the flag
    // (the clip's release) has finished before the commit clears the record.
    onMove_release_pendingChanged: {
        if (root.move_release_pending)
            Qt.callLater(root.commit_move) // qmllint disable
    }
    readonly property bool trim_in_progress: TimelineInteraction.trimming
    onTrim_in_progressChanged: {
        if (!root.trim_in_progress)
            Qt.callLater(root.commit_trim) // qmllint disable
    }
    onLibrary_drag_activeChanged: root.commit_drop()
    onVertical_drag_armedChanged: root.track_vertical_zone()
    onDrag_pointer_yChanged: root.track_vertical_zone()
    readonly property real scroll_y: TimelineInteraction.scroll_y
    onScroll_yChanged: header_flick.contentY = -root.scroll_y

    onLibrary_drop_hoverChanged: AppState.drag_over_timeline = root.library_drop_hover
    onLanes_viewport_widthChanged: TimelineInteraction.viewport_width = root.lanes_viewport_width
    onMin_scroll_xChanged: TimelineInteraction.scroll_x = TimelineGeometry.clamp_scroll(
        TimelineInteraction.scroll_x, root.min_scroll_x)
    onMin_scroll_yChanged: TimelineInteraction.scroll_y = TimelineGeometry.clamp_scroll(
        TimelineInteraction.scroll_y, root.min_scroll_y)
    Component.onCompleted: {
        TimelineInteraction.viewport_width = root.lanes_viewport_width
        header_flick.contentY = -TimelineInteraction.scroll_y
    }

    // ----- the marquee on empty lane space -----

    property bool background_armed: false

    function lanes_pressed(px, py) {
        const view = TimelineInteraction
        AppState.bump_interaction()
        EditorCommands.note_press_selection()
        EditorCommands.hold_view_gesture(true)
        root.background_armed = true
        view.marquee_start_x = px - view.scroll_x
        view.marquee_start_y = py - view.scroll_y
        view.marquee_end_x = view.marquee_start_x
        view.marquee_end_y = view.marquee_start_y
    }

    // Once the pointer has travelled more than 3 in x or y, every move
    // selects the clips the rectangle touches (with their linked partners
    // while linkage is on).
    function lanes_moved(px, py) {
        if (!root.background_armed)
            return
        const view = TimelineInteraction
        view.marquee_end_x = px - view.scroll_x
        view.marquee_end_y = py - view.scroll_y
        if (!view.marquee_active
                && (Math.abs(view.marquee_end_x - view.marquee_start_x) > 3
                    || Math.abs(view.marquee_end_y - view.marquee_start_y) > 3))
            view.marquee_active = true
        if (!view.marquee_active)
            return
        const scale = TimelineState.zoom
        const first = TimelineGeometry.frames_for(Math.min(view.marquee_start_x, view.marquee_end_x),
                                                  scale)
        const last = TimelineGeometry.frames_for(Math.max(view.marquee_start_x, view.marquee_end_x),
                                                 scale)
        const top = Math.min(view.marquee_start_y, view.marquee_end_y) / 68 - 1
        const bottom = Math.max(view.marquee_start_y, view.marquee_end_y) / 68 - 1
        UiState.set_selection(TimelineLogic.marquee_selection(root.timeline, first, last, top, bottom,
                                                              TimelineState.linkage))
    }

    // A click without a marquee clears the selection; a marquee keeps its own.
    function lanes_released() {
        if (root.background_armed)
            EditorCommands.hold_view_gesture(false)
        if (!TimelineInteraction.marquee_active && root.background_armed)
            EditorCommands.clear_selection()
        root.background_armed = false
        TimelineInteraction.marquee_active = false
    }

    function lanes_wheel(wheel) {
        const pixels = wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0
        const delta = pixels ? wheel.pixelDelta : wheel.angleDelta
        const view = TimelineInteraction
        const step = TimelineGeometry.wheel(wheel.x, delta.x, delta.y, wheel.modifiers,
                                            TimelineState.zoom, view.scroll_x, view.scroll_y,
                                            root.min_scroll_x, root.min_scroll_y)
        if (step.zoom)
            EditorCommands.zoom_anchor(step.scale, step.anchor)
        else if (step.horizontal)
            view.scroll_x = step.scroll
        else
            view.scroll_y = step.scroll
        wheel.accepted = true
    }

    // ----- elements -----

    Item {
        anchors.fill: parent
        clip: true

        TimelineToolbar {
            objectName: "TimelineToolbar"
            width: root.width
            height: 40
        }

        Item {
            objectName: "corner"
            y: 40
            width: 100
            height: 30
        }

        Item {
            objectName: "ruler_host"
            x: 160
            y: 40
            width: root.lanes_viewport_width
            height: 30
            clip: true

            TimelineRuler {
                objectName: "TimelineRuler"
                width: parent.width
                height: 30
            }
        }

        Item {
            objectName: "header_column"
            y: 70
            width: 100
            height: root.viewport_height

            Flickable {
                id: header_flick
                anchors.fill: parent
                contentWidth: root.header_column_width
                contentHeight: root.lanes_content_height
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                onContentYChanged: TimelineInteraction.scroll_y = TimelineGeometry.clamp_scroll(
                    -contentY, root.min_scroll_y)

                Repeater {
                    model: root.tracks

                    TrackHeaderRow {
                        required property var model
                        required property int index
                        track: model
                        row_index: index
                        y: (index + 1) * 68
                        opacity: root.row_in_view(index) ? 1 : 0 // qmllint disable unqualified
                        width: root.header_column_width // qmllint disable unqualified
                    }
                }
            }

            Rectangle {
                objectName: "header_divider"
                x: 98
                width: 2
                height: parent.height
                color: "#12161F"
            }
        }

        MouseArea {
            id: lanes_area
            objectName: "lanes_area"
            x: 160
            y: 70
            width: root.lanes_viewport_width
            height: root.viewport_height
            clip: true
            onPressedChanged: {
                if (pressed)
                    root.lanes_pressed(mouseX, mouseY)
                else
                    root.lanes_released()
            }
            onPositionChanged: mouse => root.lanes_moved(mouse.x, mouse.y)
            onWheel: wheel => root.lanes_wheel(wheel)

            // The row under the pointer, for the keys that act on one track.
            HoverHandler {
                onPointChanged: TimelineTools.pointer_row = TimelineGeometry.lane_at(
                    point.position.y - TimelineInteraction.scroll_y)
                onHoveredChanged: {
                    if (!hovered)
                        TimelineTools.pointer_row = -1
                }
            }

            Item {
                id: lanes_content
                objectName: "lanes_content"
                x: TimelineInteraction.scroll_x
                y: TimelineInteraction.scroll_y
                width: root.lanes_content_width
                height: root.lanes_content_height

                Repeater {
                    model: root.tracks

                    TrackLane {
                        required property var model
                        required property int index
                        track: model
                        row_index: index
                        y: (index + 1) * 68
                        opacity: root.row_in_view(index) ? 1 : 0 // qmllint disable unqualified
                        width: root.lanes_content_width // qmllint disable unqualified
                    }
                }

                Repeater {
                    model: root.tracks

                    TimelineOverlayList {
                        required property var model
                        required property int index
                        track: model
                        row_index: index
                        opacity: root.row_in_view(index) ? 1 : 0 // qmllint disable unqualified
                        width: root.lanes_content_width // qmllint disable unqualified
                    }
                }

                // qmllint disable unqualified
                // The feedback layers of the gestures, in drawing order (the first
                // lowest). Each exists only while its condition holds and is
                // made afresh each time it becomes true.
                Loader {
                    objectName: "MoveLandingBox"
                    active: root.single_move_active && root.move_snap.valid && !root.move_snap.new_track && !root.move_snap.ripple
                    visible: active
                    sourceComponent: MoveLandingBox { panel: root }
                }

                Loader {
                    objectName: "NewTrackLine"
                    active: root.single_move_active && root.move_snap.valid && root.move_snap.new_track
                    visible: active
                    sourceComponent: NewTrackLine {
                        panel: root
                        lane: root.move_snap.track_index
                    }
                }

                Loader {
                    objectName: "NewTrackGhost"
                    active: root.single_move_active && root.move_snap.valid && root.move_snap.new_track
                    visible: active
                    sourceComponent: NewTrackGhost { panel: root }
                }

                Loader {
                    objectName: "MoveInsertBar"
                    active: root.single_move_active && root.move_snap.valid && root.move_snap.ripple
                    visible: active
                    sourceComponent: TimelineInsertBar {
                        frame: root.move_snap.insert_at
                        lane: root.move_snap.track_index
                    }
                }

                Loader {
                    objectName: "PairSoundGhosts"
                    active: root.pair_on_lane && root.move_snap.valid && root.move_snap.ripple
                    visible: active
                    sourceComponent: PairSoundGhosts { panel: root }
                }

                Loader {
                    objectName: "DropInsertBar"
                    active: root.library_drop_hover && root.drop_target.ripple
                    visible: active
                    sourceComponent: TimelineInsertBar {
                        frame: root.drop_target.insert_at
                        lane: root.drop_target.track_index
                    }
                }

                Loader {
                    objectName: "DropNewTrackLine"
                    active: root.library_drop_hover && !root.drop_target.ripple
                            && root.drop_target.track_id === ""
                    visible: active
                    sourceComponent: NewTrackLine {
                        panel: root
                        lane: root.drop_target.track_index
                    }
                }

                Loader {
                    objectName: "DropLandingBox"
                    active: root.library_drop_hover && !root.drop_target.ripple
                    visible: active
                    sourceComponent: DropLandingBox { panel: root }
                }

                Loader {
                    objectName: "DropSnapLine"
                    active: root.library_drop_hover && root.drop_target.snapped
                    visible: active
                    sourceComponent: TimelineSnapLine {
                        panel: root
                        frame: root.drop_target.snap_frame
                    }
                }

                Loader {
                    objectName: "MoveSnapLine"
                    active: root.single_move_active && root.move_snap.valid && root.move_snap.snapped
                    visible: active
                    sourceComponent: TimelineSnapLine {
                        panel: root
                        frame: root.move_snap.snap_frame
                    }
                }

                Loader {
                    objectName: "GroupLandingBoxes"
                    active: root.group_move_active && root.group_move_plan.valid
                    visible: active
                    sourceComponent: GroupLandingBoxes { panel: root }
                }

                Loader {
                    objectName: "GroupSnapLine"
                    active: root.group_move_active && root.group_move_plan.valid && root.group_move_plan.snapped
                    visible: active
                    sourceComponent: TimelineSnapLine {
                        panel: root
                        frame: root.group_move_plan.snap_frame
                    }
                }

                Loader {
                    objectName: "GroupMoveGhosts"
                    active: root.group_move_active
                    visible: active
                    sourceComponent: GroupMoveGhosts { panel: root }
                }

                Loader {
                    objectName: "GroupMoveTimeChip"
                    active: root.group_move_active && root.group_move_plan.valid
                    visible: active
                    sourceComponent: GroupMoveTimeChip { panel: root }
                }

                Loader {
                    objectName: "TrimExtentBox"
                    active: root.trim_armed && root.trim_snap.valid
                    visible: active
                    sourceComponent: TrimExtentBox { panel: root }
                }

                Loader {
                    objectName: "TrimTimeChip"
                    active: root.trim_armed && root.trim_snap.valid
                    visible: active
                    sourceComponent: TrimTimeChip { panel: root }
                }

                Loader {
                    objectName: "TrimLinkedBoxes"
                    active: root.trim_armed && root.trim_snap.valid
                    visible: active
                    sourceComponent: TrimLinkedBoxes { panel: root }
                }

                Loader {
                    objectName: "TrimSnapLine"
                    active: root.trim_armed && root.trim_snap.valid && root.trim_snap.snapped
                    visible: active
                    sourceComponent: TimelineSnapLine {
                        panel: root
                        frame: root.trim_snap.snap_frame
                    }
                }

                Loader {
                    objectName: "CutEditSnapLine"
                    active: root.cut_edit_armed && root.cut_edit_snap.snapped
                    visible: active
                    sourceComponent: TimelineSnapLine {
                        panel: root
                        frame: root.cut_edit_snap.frame
                    }
                }

                Loader {
                    objectName: "MoveGhost"
                    active: root.single_move_active
                    visible: active
                    sourceComponent: MoveGhost { panel: root }
                }

                Loader {
                    objectName: "MoveTimeChip"
                    active: root.single_move_active && root.move_snap.valid
                    visible: active
                    sourceComponent: MoveTimeChip { panel: root }
                }

                Loader {
                    objectName: "DropTimeChip"
                    active: root.library_drop_hover
                    visible: active
                    sourceComponent: DropTimeChip { panel: root }
                }

                Loader {
                    objectName: "CutEditMark"
                    active: TimelineTools.edit_kind !== ""
                    visible: active
                    sourceComponent: CutEditMark { panel: root }
                }

                Loader {
                    objectName: "MarqueeRect"
                    active: TimelineInteraction.marquee_active
                    visible: active
                    sourceComponent: MarqueeRect { panel: root }
                }

                // qmllint enable unqualified
            }

            Rectangle {
                objectName: "playhead_line"
                x: root.playhead_x
                width: 1
                height: parent.height
                color: "#FFFFFF"
            }
        }
    }

    Timer {
        id: auto_scroll_timer
        objectName: "auto_scroll_timer"
        interval: 16
        repeat: true
        running: root.auto_scroll_active
        onRunningChanged: {
            if (running)
                root.auto_scroll_last = Date.now()
        }
        onTriggered: root.auto_scroll_tick(root.auto_scroll_ticks(Date.now()))
    }
}
