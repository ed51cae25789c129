import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// One clip on its lane: the body in the track's colour at the clip's start
// and length, the seventeen optional parts that show what the clip holds
// (each exists only while its condition holds and, for those that show its
// content, while the clip is in view), and three touch areas: the
// body (select, move) and the two edges (trim). A gesture never edits the
// project here: it is written into TimelineInteraction, and the panel
// commits it when the button is released. The parts' drag state (fade
// handles, keyframe marks) lives here, so sibling parts see the same drag.
Rectangle {
    id: root

    // ----- set by the lane -----

    // The clip's record: a clipInfo, or the lane's clip model row.
    property var clip
    property string track_id
    property int track_kind: 0
    property color track_color: "transparent"
    property bool track_enabled: true
    property bool locked: false
    property string track_name: ""
    property int lane_index: 0
    property real px_per_frame: 1
    property real clip_y: 2.5
    property real clip_height: 58
    // Whether any of the clip lies in the lanes' view. The parts that show
    // what the clip holds exist only while it does: the lane keeps elements
    // for clips near the view too, which stay bare until scrolled in.
    property bool in_view: true
    // While true the parts that show what the clip holds stay as they are:
    // none is made or removed, whatever in_view and the width say (a zoom
    // hands the parts out a few elements at a time).
    property bool keep_parts: false
    // The lane's view of the clip: {px_per_frame, first_column,
    // last_column}, the scale it shows and its strip columns under the
    // lanes' edges, as one value so that a view change asks for strip tiles
    // once. Null outside a lane: the columns then follow px_per_frame and
    // TimelineInteraction.
    property var lane_view: null

    // ----- the record, read once -----

    readonly property string clip_id: root.clip ? root.clip.id : ""
    readonly property int start_frame: root.clip ? root.clip.start : 0
    readonly property int duration_frames: root.clip ? root.clip.duration : 0
    readonly property real volume: root.clip ? root.clip.volume : 1
    readonly property bool volume_keyed: root.clip ? root.clip.has_volume_keys : false
    readonly property real fade_in: root.clip ? root.clip.fade_in : 0
    readonly property real fade_out: root.clip ? root.clip.fade_out : 0
    readonly property string clip_kind: root.clip ? root.clip.kind : ""
    readonly property int beat_count: root.clip ? root.clip.beats.length : 0
    readonly property int shot_change_count: root.clip ? root.clip.shot_changes.length : 0

    // ----- derived -----

    readonly property real clip_x: root.start_frame * root.px_per_frame
    readonly property real clip_width: root.duration_frames * root.px_per_frame
    readonly property real duration_seconds: root.clip && root.clip.duration_num > 0
                                             ? root.duration_frames * root.clip.duration_den
                                               / root.clip.duration_num
                                             : 0
    readonly property bool is_media: root.clip ? root.clip.media !== "" : false
    readonly property bool video_media: root.is_media && root.track_kind === 0
    readonly property bool video_media_with_audio: root.video_media && root.clip.has_audio
    readonly property bool audio_media: root.is_media && root.track_kind === 1
    readonly property bool on_text_track: root.track_kind === 2
    readonly property bool show_title_strip: root.clip_width > 40

    readonly property bool selected: TimelineLogic.contains_id(TimelineState.selected_clips,
                                                               root.clip_id)
    // A sound clip selected along with its linked picture (its outline
    // says so): asked only of selected linked sound clips.
    readonly property bool joined_with_picture: root.selected && root.track_kind === 1
        && root.clip && root.clip.link !== ""
        && TimelineLogic.sound_selected_with_picture(EditorState.project.timeline,
                                                     TimelineState.selected_clips, root.clip_id)
    // Track ids first: clip ids repeat across tracks in no project, but the
    // pressed clip is named by both.
    readonly property bool moving: TimelineInteraction.drag_track === root.track_id
                                   && TimelineInteraction.drag_clip === root.clip_id
    readonly property bool trimming: TimelineInteraction.trim_track === root.track_id
                                     && TimelineInteraction.trim_clip === root.clip_id
    readonly property bool selection_in_drag: root.selected
        && ((TimelineInteraction.drag_group && TimelineInteraction.drag_clip !== "")
            || TimelineInteraction.trim_clip !== "")
    readonly property bool dimmed: root.moving || root.trimming || root.selection_in_drag
                                   || !root.track_enabled

    // The sound badges belong to a clip that plays sound: a picture whose
    // sound was detached shows none (its level is the sound clip's now).
    readonly property bool plays_sound: root.audio_media || root.video_media_with_audio
    readonly property bool show_volume_keys_badge: root.plays_sound && root.volume_keyed
    readonly property bool show_muted_badge: root.plays_sound && !root.volume_keyed && Math.abs(root.volume) < 1e-6
    readonly property bool show_volume_badge: root.plays_sound && !root.volume_keyed
                                              && !(Math.abs(root.volume - 1) < 1e-6)
                                              && !(Math.abs(root.volume) < 1e-6)
    readonly property bool show_fade_badge: root.plays_sound && !root.volume_keyed
                                            && Math.abs(root.volume - 1) < 1e-6
                                            && (root.fade_in > 0 || root.fade_out > 0)
    readonly property bool show_fade_knobs: root.audio_media && root.selected && !root.dimmed

    // Fades in pixels of this clip's own length; live while a handle drags.
    // A dragged fade stops where the other fade begins: the edit keeps the
    // fade it leaves alone and holds the dragged one to what the clip leaves
    // it, so the knob shows the fade the release will make.
    readonly property real fade_in_width: root.duration_seconds > 0
                                          ? root.fade_in / root.duration_seconds * root.clip_width
                                          : 0
    readonly property real fade_out_width: root.duration_seconds > 0
                                           ? root.fade_out / root.duration_seconds * root.clip_width
                                           : 0
    readonly property real fade_in_x: root.fade_drag === 1
        ? Math.max(Math.min(root.fade_in_width + root.fade_drag_dx, root.clip_width - root.fade_out_width), 0)
        : root.fade_in_width
    readonly property real fade_out_x: root.fade_drag === 2
        ? Math.max(Math.min(root.fade_out_width - root.fade_drag_dx, root.clip_width - root.fade_in_width), 0)
        : root.fade_out_width
    readonly property real fade_in_fraction: root.clip_width > 0 ? root.fade_in_x / root.clip_width : 0
    readonly property real fade_out_fraction: root.clip_width > 0 ? root.fade_out_x / root.clip_width
                                                                  : 0

    readonly property int keyframe_target_frame: ClipGeometry.keyframe_target_frame(
        root.pressed_keyframe, root.keyframe_drag_dx, root.px_per_frame, root.start_frame,
        root.duration_frames)

    // The 256-px columns of the clip under the lanes' left and right edges.
    readonly property int first_strip_column: root.lane_view
        ? root.lane_view.first_column
        : Math.floor((-TimelineInteraction.scroll_x - root.clip_x) / 256)
    readonly property int last_strip_column: root.lane_view
        ? root.lane_view.last_column
        : Math.floor((TimelineInteraction.viewport_width - TimelineInteraction.scroll_x
                      - root.clip_x) / 256)
    // What the strips ask for: the scale and the columns together.
    readonly property var strip_view: root.lane_view
        ? root.lane_view
        : {"px_per_frame": root.px_per_frame, "first_column": root.first_strip_column,
           "last_column": root.last_strip_column}

    readonly property real edge_width: Math.min(root.clip_width / 3, 6)
    readonly property real right_edge_x: root.clip_width - root.edge_width
    readonly property bool left_edge_hovered: left_edge.containsMouse
    readonly property bool right_edge_hovered: right_edge.containsMouse

    // ----- drag state written by the parts -----

    // 0 none, 1 the fade-in handle, 2 the fade-out handle.
    property int fade_drag: 0
    property real fade_drag_dx: 0
    // The frame of the pressed keyframe mark, −1 for none.
    property int pressed_keyframe: -1
    property real keyframe_drag_dx: 0

    // Escape during a fade knob's or a keyframe mark's drag: the fade and
    // the marks go back to where they were, and the release finds no drag.
    Connections {
        target: EditorCommands
        enabled: root.fade_drag !== 0 || root.pressed_keyframe >= 0
        function onView_gesture_cancelled() {
            root.fade_drag = 0
            root.fade_drag_dx = 0
            root.pressed_keyframe = -1
            root.keyframe_drag_dx = 0
        }
    }

    // Whether the body's pointer has travelled past the drag threshold since
    // its press: until then the press is a click, which moves nothing.
    property bool body_dragged: false
    // The press kept a larger selection for a drag; a click narrows it.
    property bool selection_kept: false
    // Whether this element's press armed a roll, slip or slide
    // (TimelineTools), which its release commits.
    property bool cut_pressed: false
    // Whether the pointer of an edge's press (a trim or a roll) or of a
    // slip or a slide has travelled past the drag threshold since the press:
    // until then the press is a click, which edits nothing (the edge would
    // otherwise snap to a neighbour or the playhead where it was clicked).
    property bool edit_dragged: false

    x: root.clip_x
    y: root.clip_y
    width: root.clip_width
    height: root.clip_height
    radius: root.clip_width < 4096 ? 4 : 0
    color: root.dimmed ? UiColor.with_alpha(root.track_color, 0.35) : root.track_color

    // ----- pointer handling -----

    // A left press selects (Shift or Ctrl adds or removes the clip, without
    // arming anything) and arms
    // a move of this clip, or of the whole selection when more than one clip
    // is selected afterwards. A press on a clip of a larger selection keeps
    // it, so that a drag moves all of it; let go without a drag, the click
    // selects the clip alone (with its link group while Link is on).
    function body_pressed(mouse) {
        AppState.bump_interaction()
        // What Escape puts back if it cancels the gesture this press begins.
        EditorCommands.note_press_selection()
        if (TimelineTools.tool !== "select" && root.tool_pressed(mouse))
            return
        const timeline = EditorState.project.timeline
        if (mouse.modifiers & (Qt.ShiftModifier | Qt.ControlModifier)) {
            UiState.set_selection(TimelineLogic.modifier_selection(
                timeline, TimelineState.selected_clips, root.track_id, root.clip_id,
                TimelineState.linkage))
            return
        }
        root.selection_kept = root.selected && TimelineState.selected_clips.length >= 2
        if (root.selection_kept) {
            // The selection stays; the pressed clip becomes its primary.
            TimelineState.selected_track = root.track_id
            TimelineState.selected_clip = root.clip_id
        } else {
            UiState.set_selection(TimelineLogic.press_selection(timeline, root.track_id, root.clip_id,
                                                                TimelineState.linkage))
        }
        // The pointer first: the panel reads where the drag begins as it arms.
        root.set_pointer(body_area, mouse.x, mouse.y)
        const view = TimelineInteraction
        view.drag_group = TimelineState.selected_clips.length > 1
        view.drag_grab_y = root.clip_y + mouse.y
        view.drag_track = root.track_id
        view.drag_clip = root.clip_id
        view.drag_row = root.lane_index
        view.drag_start = root.start_frame
        view.drag_duration = root.duration_frames
        view.drag_color = root.track_color
        view.drag_label = root.clip ? root.clip.name : ""
        view.drag_dx = 0
        view.drag_dy = 0
        root.body_dragged = false
    }

    // A release after a drag hands the move to the panel's commit; a click's
    // release only disarms it, so a snap near the clip commits nothing.
    function body_released() {
        if (root.cut_pressed) {
            root.commit_cut_edit()
            return
        }
        if (!root.moving)
            return
        const view = TimelineInteraction
        if (root.body_dragged) {
            view.drop_pending = true
            return
        }
        view.drag_track = ""
        view.drag_clip = ""
        view.drag_group = false
        view.drag_dx = 0
        view.drag_dy = 0
        if (root.selection_kept)
            UiState.set_selection(TimelineLogic.press_selection(EditorState.project.timeline, root.track_id,
                                                                root.clip_id, TimelineState.linkage))
    }

    function body_moved(mouse) {
        if (root.cut_pressed) {
            root.cut_edit_moved(body_area, mouse)
            return
        }
        if (!root.moving)
            return
        const dx = mouse.x - body_area.press_x
        const dy = mouse.y - body_area.press_y
        if (!root.body_dragged && !PointerTravel.past_drag_distance(dx, dy))
            return
        root.body_dragged = true
        TimelineInteraction.drag_dx = dx
        TimelineInteraction.drag_dy = dy
        root.set_pointer(body_area, mouse.x, mouse.y)
    }

    // Whether an edit's pointer, `dx` from its press, is past the drag
    // threshold, as it stays once it has been.
    function edit_travelled(dx) {
        if (!root.edit_dragged && !PointerTravel.past_drag_distance(dx, 0))
            return false
        root.edit_dragged = true
        return true
    }

    // An edge press always replaces the selection with this clip (or its
    // link group) and makes it the trimmed clip; `trimming` holds until the
    // edge is released, which is what the panel's trim commit waits for.
    function begin_trim(start_edge, alone) {
        AppState.bump_interaction()
        UiState.set_selection(TimelineLogic.press_selection(EditorState.project.timeline,
                                                            root.track_id, root.clip_id,
                                                            TimelineState.linkage && !alone))
        const view = TimelineInteraction
        view.trim_alone = alone
        view.trim_track = root.track_id
        view.trim_clip = root.clip_id
        view.trim_from_start = start_edge
        view.trim_row = root.lane_index
        view.trim_duration = root.duration_frames
        view.trim_color = root.track_color
        view.trim_delta = 0
        view.trimming = true
        root.edit_dragged = false
    }

    // Shift or Alt held on the press trims this clip alone, its linked
    // clips left where they are (a J-cut or an L-cut); Shift because window
    // managers take Alt-drags for themselves. With the roll tool an edge
    // that another clip touches moves the cut between the two instead.
    function edge_pressed(edge, start_edge, mouse) {
        EditorCommands.note_press_selection()
        edge.press_x = mouse.x
        const alone = (mouse.modifiers & (Qt.AltModifier | Qt.ShiftModifier)) !== 0
        const other = TimelineTools.tool === "roll"
            ? TimelineTools.touching_clip(EditorState.project.timeline, root.track_id, root.clip_id,
                                          !start_edge)
            : ""
        if (other !== "") {
            AppState.bump_interaction()
            root.begin_cut_edit("roll", start_edge ? other : root.clip_id,
                                start_edge ? root.clip_id : other, alone)
        } else {
            root.begin_trim(start_edge, alone)
        }
        root.set_pointer(edge, mouse.x, mouse.y)
    }

    function edge_pressed_changed(edge) {
        if (!edge.pressed && root.cut_pressed)
            root.commit_cut_edit()
        if (!edge.pressed && root.trimming) {
            const view = TimelineInteraction
            if (!root.edit_dragged) {
                // A click: the panel finds no trim to commit.
                view.trim_track = ""
                view.trim_clip = ""
                view.trim_delta = 0
                view.trim_alone = false
            }
            view.trimming = false
        }
    }

    // ----- the tools -----

    // A body press with a tool other than select: the cut tool splits the
    // clip at the pressed frame, the forward tool selects every clip from
    // there on (Shift: on this track only), slip and slide arm their drag.
    // Returns whether the tool took the press.
    function tool_pressed(mouse) {
        const tool = TimelineTools.tool
        const frame = root.start_frame + TimelineGeometry.frames_for(mouse.x, root.px_per_frame)
        const shift = (mouse.modifiers & Qt.ShiftModifier) !== 0
        const timeline = EditorState.project.timeline
        if (tool === "cut") {
            UiState.set_selection(TimelineLogic.press_selection(timeline, root.track_id, root.clip_id,
                                                                TimelineState.linkage))
            if (frame > root.start_frame && frame < root.start_frame + root.duration_frames)
                EditorState.split_at_playhead(root.clip_id, frame)
            return true
        }
        if (tool === "forward") {
            UiState.set_selection(TimelineLogic.marquee_selection(
                timeline, frame, 2147483647, shift ? root.lane_index + 0.25 : -1,
                shift ? root.lane_index + 0.75 : 2147483647, false))
            return true
        }
        if (tool !== "slip" && tool !== "slide")
            return false
        const alone = (mouse.modifiers & (Qt.AltModifier | Qt.ShiftModifier)) !== 0
        body_area.press_x = mouse.x
        root.begin_cut_edit(tool, root.clip_id, "", alone)
        // The panel's edge auto-scroll reads where the drag begins.
        root.set_pointer(body_area, mouse.x, mouse.y)
        return true
    }

    // Arms a roll (of the cut between `left` and `right`), a slip or a
    // slide (of `left`), selecting what it edits.
    function begin_cut_edit(kind, left, right, alone) {
        UiState.set_selection(TimelineLogic.press_selection(EditorState.project.timeline,
                                                            root.track_id, root.clip_id,
                                                            TimelineState.linkage && !alone))
        const tools = TimelineTools
        tools.edit_track = root.track_id
        tools.edit_clip = left
        tools.edit_other = right
        tools.edit_cut = left === root.clip_id ? root.start_frame + root.duration_frames
                                               : root.start_frame
        tools.edit_start = root.start_frame
        tools.edit_duration = root.duration_frames
        tools.edit_row = root.lane_index
        tools.edit_dx = 0
        tools.edit_frames = 0
        tools.edit_alone = alone
        tools.edit_kind = kind
        root.cut_pressed = true
        root.edit_dragged = false
    }

    // The pointer of this element's roll, slip or slide, `area` the touch
    // area pressed. Once Escape has ended the gesture (the tools hold none)
    // the pointer moves nothing until the release.
    function cut_edit_moved(area, mouse) {
        if (TimelineTools.edit_kind === "")
            return
        if (root.edit_travelled(mouse.x - area.press_x))
            TimelineTools.edit_dx = mouse.x - area.press_x
        root.set_pointer(area, mouse.x, mouse.y)
    }

    // The release: the edit the pointer's travel asks for, if it moves
    // anything, then the gesture is cleared. One that Escape ended has
    // nothing left to commit.
    function commit_cut_edit() {
        root.cut_pressed = false
        const tools = TimelineTools
        if (tools.edit_kind === "")
            return
        const frames = root.edit_dragged ? tools.edit_frames : 0
        if (frames !== 0) {
            if (tools.edit_kind === "roll")
                EditorState.roll_edit(tools.edit_clip, tools.edit_other, tools.edit_cut + frames,
                                      tools.edit_alone)
            else if (tools.edit_kind === "slip")
                EditorState.slip_clip(tools.edit_clip, frames, tools.edit_alone)
            else if (tools.edit_kind === "slide")
                EditorState.slide_clip(tools.edit_clip, tools.edit_start + frames, tools.edit_alone)
        } else {
            EditorState.refresh_frame(TimelineState.playhead)
        }
        tools.edit_kind = ""
        tools.edit_clip = ""
        tools.edit_other = ""
        tools.edit_track = ""
        tools.edit_dx = 0
        tools.edit_frames = 0
    }

    // A right press selects the clip (a selection it is part of stays) and
    // opens the clip menu at the pointer. A clip of a locked track is not
    // selected: its menu says the track is locked, every edit dimmed, and
    // copies the clip the press would have selected.
    function open_menu(mouse) {
        AppState.bump_interaction()
        if (root.locked) {
            const clips = TimelineLogic.press_selection(EditorState.project.timeline, root.track_id, root.clip_id,
                                                        TimelineState.linkage).clips
            root.show_menu({x: mouse.x, y: mouse.y, locked_track: root.track_name, locked_clips: clips})
            return
        }
        if (root.selected) {
            TimelineState.selected_track = root.track_id
            TimelineState.selected_clip = root.clip_id
        } else {
            UiState.set_selection(TimelineLogic.press_selection(EditorState.project.timeline, root.track_id,
                                                                root.clip_id, TimelineState.linkage))
        }
        root.show_menu({x: mouse.x, y: mouse.y})
    }

    function show_menu(properties) {
        const menu = clipMenuComponent.createObject(root, properties) as ClipMenu
        if (menu === null) {
            console.warn("TimelineClip: the clip menu could not be created")
            return
        }
        menu.open()
    }

    function edge_moved(edge, mouse) {
        if (root.cut_pressed) {
            root.cut_edit_moved(edge, mouse)
            return
        }
        if (!root.trimming)
            return
        if (root.edit_travelled(mouse.x - edge.press_x))
            TimelineInteraction.trim_delta = mouse.x - edge.press_x
        root.set_pointer(edge, mouse.x, mouse.y)
    }

    // A press that reached the lane's drawn-together clips, where this clip
    // had no element of its own: the gesture runs as one on the body, with
    // the pointer at `at` in this element.
    function press_from_lane(at, modifiers) {
        body_area.press_x = at.x
        body_area.press_y = at.y
        root.body_pressed({x: at.x, y: at.y, modifiers: modifiers})
    }

    function move_from_lane(at) {
        root.body_moved({x: at.x, y: at.y})
    }

    function release_from_lane() {
        root.body_released()
    }

    // The pointer's window position, which the panel's edge auto-scroll reads.
    function set_pointer(area, x, y) {
        const at = area.mapToItem(null, x, y)
        TimelineInteraction.pointer_x = at.x
        TimelineInteraction.pointer_y = at.y
    }

    // ----- elements -----

    Component {
        id: clipMenuComponent

        ClipMenu {
            margins: 8
        }
    }

    Item {
        id: body_clip
        objectName: "body_clip"
        width: root.clip_width
        height: root.clip_height
        // Qt Quick clips to the bounding rectangle only; the rounded corners
        // are 4 px, which the parts' edges rarely reach.
        clip: true

        // qmllint disable unqualified
        Loader {
            objectName: "ClipFilmstrip"
            active: root.keep_parts ? item !== null : root.in_view && root.video_media
            visible: active
            sourceComponent: ClipFilmstrip { host: root }
        }

        Loader {
            objectName: "ClipWaveformBand"
            active: root.keep_parts ? item !== null : root.in_view && root.video_media_with_audio
            visible: active
            sourceComponent: ClipWaveformBand { host: root }
        }

        Loader {
            objectName: "ClipWaveform"
            active: root.keep_parts ? item !== null : root.in_view && root.audio_media
            visible: active
            sourceComponent: ClipWaveform { host: root }
        }

        Loader {
            objectName: "ClipVolumeEnvelope"
            active: root.keep_parts ? item !== null : root.in_view && root.audio_media && root.volume_keyed && root.clip_width > 40
            visible: active
            sourceComponent: ClipVolumeEnvelope { host: root }
        }

        Loader {
            objectName: "ClipShotTicks"
            active: root.keep_parts ? item !== null : root.in_view && root.video_media && root.shot_change_count > 0 && root.clip_width > 24
            visible: active
            sourceComponent: ClipShotTicks { host: root }
        }

        Loader {
            objectName: "ClipBeatTicks"
            active: root.keep_parts ? item !== null : root.in_view && root.beat_count > 0 && root.clip_width > 24
            visible: active
            sourceComponent: ClipBeatTicks { host: root }
        }

        Loader {
            objectName: "ClipFadeInShade"
            active: root.keep_parts ? item !== null : root.in_view && root.audio_media && root.clip_width > 24 && (root.fade_in_x > 0.5 || root.fade_drag === 1)
            visible: active
            sourceComponent: ClipFadeOverlay {
                host: root
                from_left: true
                fade_end: Math.fround(100 * root.fade_in_fraction)
            }
        }

        Loader {
            objectName: "ClipFadeOutShade"
            active: root.keep_parts ? item !== null : root.in_view && root.audio_media && root.clip_width > 24 && (root.fade_out_x > 0.5 || root.fade_drag === 2)
            visible: active
            sourceComponent: ClipFadeOverlay {
                host: root
                from_left: false
                fade_end: 100 - 100 * root.fade_out_fraction
            }
        }

        Loader {
            objectName: "ClipSolidFill"
            active: root.keep_parts ? item !== null : root.in_view && root.clip_kind === "solid"
            visible: active
            sourceComponent: ClipSolidFill { host: root }
        }

        Loader {
            objectName: "ClipShapeSwatch"
            active: root.keep_parts ? item !== null : root.in_view && root.clip_kind === "rect" || root.clip_kind === "ellipse"
            visible: active
            sourceComponent: ClipShapeSwatch { host: root }
        }

        // qmllint enable unqualified

        MouseArea {
            id: body_area
            objectName: "body_area"

            property real press_x: 0
            property real press_y: 0

            width: root.clip_width
            height: root.clip_height
            // A locked track's clip takes only the right button, for its menu.
            acceptedButtons: root.locked ? Qt.RightButton : Qt.LeftButton | Qt.RightButton
            preventStealing: true
            onPressed: mouse => {
                if (mouse.button === Qt.RightButton) {
                    root.open_menu(mouse)
                    return
                }
                press_x = mouse.x
                press_y = mouse.y
                root.body_pressed(mouse)
            }
            onReleased: mouse => {
                if (mouse.button === Qt.LeftButton)
                    root.body_released()
            }
            onPositionChanged: mouse => root.body_moved(mouse)
        }

        // qmllint disable unqualified
        Loader {
            objectName: "ClipCaption"
            active: root.keep_parts ? item !== null : root.in_view && root.on_text_track
            visible: active
            sourceComponent: ClipCaption { host: root }
        }

        Loader {
            objectName: "ClipTitleStrip"
            active: root.keep_parts ? item !== null : root.in_view && root.show_title_strip
            visible: active
            sourceComponent: ClipTitleStrip { host: root }
        }

        // qmllint enable unqualified

        MouseArea {
            id: left_edge
            objectName: "left_edge"

            property real press_x: 0

            width: root.edge_width
            height: root.clip_height
            enabled: !root.locked
            hoverEnabled: true
            preventStealing: true
            cursorShape: Qt.SizeHorCursor
            onPressed: mouse => root.edge_pressed(left_edge, true, mouse)
            onPressedChanged: root.edge_pressed_changed(left_edge)
            onPositionChanged: mouse => root.edge_moved(left_edge, mouse)
        }

        MouseArea {
            id: right_edge
            objectName: "right_edge"

            property real press_x: 0

            x: root.right_edge_x
            width: root.edge_width
            height: root.clip_height
            enabled: !root.locked
            hoverEnabled: true
            preventStealing: true
            cursorShape: Qt.SizeHorCursor
            onPressed: mouse => root.edge_pressed(right_edge, false, mouse)
            onPressedChanged: root.edge_pressed_changed(right_edge)
            onPositionChanged: mouse => root.edge_moved(right_edge, mouse)
        }

        // qmllint disable unqualified
        Loader {
            objectName: "ClipStartTrimGrip"
            active: root.selected || root.left_edge_hovered
            visible: active
            sourceComponent: ClipTrimGrip { host: root }
        }

        Loader {
            objectName: "ClipEndTrimGrip"
            active: root.selected || root.right_edge_hovered
            visible: active
            sourceComponent: ClipTrimGrip {
                host: root
                at_end: true
            }
        }

        Loader {
            objectName: "ClipFadeKnobs"
            active: root.show_fade_knobs
            visible: active
            sourceComponent: ClipFadeKnobs { host: root }
        }

        Loader {
            objectName: "ClipSelectionOutline"
            active: root.selected
            visible: active
            sourceComponent: ClipSelectionOutline { host: root }
        }

        Loader {
            objectName: "ClipKeyframeMarks"
            active: root.selected && !root.dimmed
            visible: active
            sourceComponent: ClipKeyframeMarks { host: root }
        }

        Loader {
            objectName: "ClipKeyframeLanding"
            active: root.pressed_keyframe >= 0
            visible: active
            sourceComponent: ClipKeyframeLanding { host: root }
        }
        // qmllint enable unqualified
    }
}
