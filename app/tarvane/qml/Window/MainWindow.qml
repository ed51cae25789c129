import QtQuick
import Tarvane
import Tarvane.Globals

// The program's one window. Everything inside it is a conditional layer
// chosen by the flags of AppState (and EditorState.error_message for the
// error dialog): a layer exists only while its condition holds and is built
// afresh each time it comes back. Later layers are drawn above earlier ones
// and take the pointer first:
//
//   menu bar (above the content, only with the system's window controls)
//   content
//     key scope: start screen | full-screen preview | editor (exactly one
//       shown; the session's first editor is built hidden behind the start
//       screen, see prepare_editor_layer, and so is the editor of a recent
//       project asked for from a later one while it is read)
//     drag ghost, export, canvas, settings (over the whole content)
//     relink, remove-media, error (below the screen's 40 px title bar)
//     the window's resize edges (a normal window without a system frame,
//       from the end of the first frame on)
//
// An open dialog holds the keys; with none open the key scope does, and a
// text field inside it only until the user clicks elsewhere, presses Enter
// in a one-line field or Escape.
Window {
    id: root

    // The editor's panel sizes, kept here so they outlive the editor screen.
    readonly property PanelSizes sizes: PanelSizes {}
    // This platform hands its menu to no native menu bar; the menu is drawn
    // in the window instead.
    readonly property bool native_menu_bar: false
    // Set by the shell once the start screen has drawn: the editor's layer
    // is then built hidden behind the start screen, in small steps between
    // the window's events, so that the first project opened shows it
    // instead of building it. Cleared when that editor is shown; every
    // editor after it is built afresh, when shown or, for a recent project
    // asked for from the start screen, while the project is read.
    property bool prepare_editor_layer: false
    // Set by the shell once the building of the editor behind the start
    // screen has begun for a project asked for from it: the rest is then
    // built at once, not in steps (see BuildWhileReading). Cleared with
    // prepare_editor_layer.
    property bool complete_editor_layer: false
    // Set once the window has drawn its first frame: what that frame does
    // not show is built after it.
    property bool drawn: false
    // A project was asked for from the start screen: the shell builds the
    // editor behind it without waiting for the window's own steps.
    signal project_asked()

    // The window's menu: one entry named after the program, holding
    // "Settings…". It is offered only while the system draws the window's
    // controls; otherwise the window's own title bar carries the commands.
    readonly property var menu_entries: AppState.menu_bar_enabled ? [{ id: "program", title: "Tarvane" }] : []

    function menu_sub_menu(entry) {
        return entry && entry.id === "program" ? [{ id: "settings", title: "Settings\u2026" }] : []
    }

    function menu_activated(entry) {
        if (entry && entry.id === "settings")
            AppState.settings_dialog_open = true
    }

    // The start screen and the editor begin with a 40 px title bar of their
    // own; the full-screen preview has none.
    readonly property real title_bar_height: !AppState.show_home && AppState.full_screen ? 0 : 40
    // How much of that title bar's right end its window buttons take.
    readonly property real window_buttons_width: startScreenLayer.item
        ? (startScreenLayer.item as StartScreen).window_buttons_width
        : (root.editor_shown && editorLayer.item ? editorLayer.item.window_buttons_width : 0) // qmllint disable
    // The dialog that holds the keys while it is open, the one on top first;
    // null while none is.
    readonly property LayerSlot open_dialog: errorLayer.active ? errorLayer
        : removeMediaLayer.active ? removeMediaLayer
        : relinkLayer.active ? relinkLayer
        : settingsLayer.active ? settingsLayer
        : canvasLayer.active ? canvasLayer
        : exportLayer.active ? exportLayer
        : null

    // Values of the globals mirrored here so that their change handlers run
    // only on a real change, never for the initial values.
    readonly property bool editor_shown: !AppState.show_home
    readonly property int interaction_count: AppState.interaction_count
    readonly property bool playing: TimelineState.playing
    readonly property int playhead_frame: TimelineState.playhead
    readonly property int projection_serial: EditorState.projection_revision
    readonly property int project_serial: EditorState.session_generation
    readonly property int refusal_count: EditorState.refused_edits
    // The timeline's frames a second, and the rate its frame numbers were last
    // counted in: the playhead, the marks and the zoom (pixels a frame) keep
    // their time when it changes.
    readonly property real frame_rate: EditorState.project.timeline.fps_den > 0
        ? EditorState.project.timeline.fps_num / EditorState.project.timeline.fps_den : 0
    property real counted_frame_rate: 0
    readonly property bool full_screen: AppState.full_screen
    // The change handlers react from the end of the window's creation on:
    // the first evaluation of a mirror is its initial value, not a change.
    property bool tracking: false
    // The window's visibility as last seen.
    property int shown_visibility: Window.Hidden

    // The window follows the editor: maximised while it is shown, restored
    // for the start screen. Going back to the start screen (a close) also
    // leaves full screen, so the next project opens in the editor.
    function on_window_state_changed() {
        // A later start screen has no editor behind it until a project is asked for.
        if (!AppState.show_home) {
            root.prepare_editor_layer = false
            root.complete_editor_layer = false
        }
        if (AppState.show_home) {
            AppState.full_screen = false
            root.close_project_dialogs()
        }
        WindowChrome.set_window_state(!AppState.show_home)
    }

    // The dialogs that belong to the project shown (relink, remove media,
    // canvas settings, export, an error about it) close when it is left:
    // what they name is that project's, and ids restart in every project. An
    // export still running then was cancelled on the way out, and its job
    // reports its end to the export state itself.
    function close_project_dialogs() {
        AppState.relink_dialog_open = false
        AppState.remove_media_dialog_open = false
        AppState.canvas_dialog_open = false
        if (!ExportState.exporting)
            ExportState.reset()
        AppState.export_dialog_open = false
        EditorState.error_message = ""
    }

    // A dialog over the whole content dims the title bar too, but leaves it
    // the pointer: its window buttons, drag and double click act under it.
    // The layer is named by its file (see LayerSlot), so its item is read
    // without its type.
    function leave_title_bar_live(layer) {
        layer.item.live_top = Qt.binding(() => root.title_bar_height) // qmllint disable
    }

    // The window system took the window out of full screen: the flag follows.
    function on_visibility_changed() {
        if (root.shown_visibility === Window.FullScreen && root.visibility !== Window.FullScreen
                && root.visibility !== Window.Hidden)
            AppState.full_screen = false
        root.shown_visibility = root.visibility
    }

    // Clicks into panels raise the interaction count; the shortcuts must keep
    // working afterwards, so the keys go back to the window.
    function on_interaction() {
        root.restore_key_focus()
    }

    // Gives the keys to the topmost open dialog (to the list it has open, if
    // any, so Escape closes the innermost thing) or, with none open, to the
    // key scope itself. The scope is focused through its own plain child:
    // focusing the scope would hand the keys back to the text field inside
    // it that had them last.
    function restore_key_focus() {
        const layer = root.open_dialog
        if (layer === null)
            keySink.forceActiveFocus()
        else if (!KeyRouter.give_keys_to_open_list(layer))
            layer.forceActiveFocus()
    }

    // The shell reports a press outside the text field that has the keys, or
    // a key that ended its typing: a field of the editor gives them back to
    // the window.
    function leave_text_field() {
        for (let item = root.activeFocusItem; item !== null; item = item.parent) {
            if (item === keyScope) {
                root.restore_key_focus()
                return
            }
        }
    }

    // A project was created, opened or restored: the dialogs of the project
    // before close, the editor replaces the start screen with a fresh view
    // (the timeline from its start at the default zoom), and the relink
    // dialog opens by itself when media files are missing.
    function on_frame_rate_changed() {
        const from = root.counted_frame_rate
        root.counted_frame_rate = root.frame_rate
        if (!(from > 0) || !(root.frame_rate > 0))
            return
        const moved = frame => frame < 0 ? frame : Math.round(frame * root.frame_rate / from)
        TimelineState.playhead = moved(TimelineState.playhead)
        TimelineState.in_point = moved(TimelineState.in_point)
        TimelineState.out_point = moved(TimelineState.out_point)
        EditorCommands.zoom_anchor(TimelineState.zoom * from / root.frame_rate, TimelineState.playhead)
    }

    function on_project_changed() {
        root.close_project_dialogs()
        AppState.show_home = false
        EditorCommands.pause()
        EditorCommands.forget_source()
        EditorCommands.clear_selection()
        EditorCommands.clear_marks()
        EditorCommands.go_to_start()
        EditorCommands.reset_timeline_view()
        PreviewState.viewer_zoom = 1
        PreviewState.viewer_pan_x = 0
        PreviewState.viewer_pan_y = 0
        AssistantState.reset_conversation()
        AppState.relink_dialog_open = EditorState.missing_media_count > 0
    }

    // A new projection may no longer hold every selected clip. A committed
    // live value stays on screen until the projection that carries it
    // arrives; then the override ends.
    function on_projection_published() {
        EditorCommands.prune_selection()
        root.follow_pending_nudge()
        if (PreviewState.override_commit_pending) {
            PreviewState.override_active = false
            PreviewState.override_commit_pending = false
        }
    }

    function on_playhead_changed() {
        EditorState.seek(TimelineState.playhead)
    }

    // Playback shows the pictures the preview gets to in time, which may lie
    // before the playhead's own where it falls behind: once it stops, the
    // playhead's picture is asked for as a seek asks for it, or the player
    // kept showing an earlier one at rest. The source's pictures are each
    // asked for as a seek already.
    function on_playing_changed() {
        root.timer()
        if (!root.playing && !EditorCommands.source_shown())
            EditorState.seek(TimelineState.playhead)
    }

    // The nudges sent but not yet seen in a projection: {clip, frame, sent}
    // with `sent` the positions [x, y] the clip had at the first one and
    // asked for since, in order; null when the projection has caught up. A
    // burst of presses outruns a slow preview, and each press moves the
    // clip on from where the last one asked for, not from where the
    // projection last had it.
    property var pending_nudge: null

    // Whether a place read from the projection is the position [x, y].
    function projection_places(here, position) {
        return Math.abs(here.position_x - position[0]) < 1e-6 && Math.abs(here.position_y - position[1]) < 1e-6
    }

    // The pending nudges end once the projection shows the last, or shows
    // the clip where no nudge of theirs put it (an undo or another edit
    // moved it, or the clip is gone).
    function follow_pending_nudge() {
        const pending = root.pending_nudge
        if (pending === null)
            return
        const here = ViewerMath.nudge_layer(EditorState.project.timeline, pending.clip, pending.frame, 0, 0)
        if (!here.valid || root.projection_places(here, pending.sent[pending.sent.length - 1])
                || !pending.sent.some(position => root.projection_places(here, position)))
            root.pending_nudge = null
    }

    // Moves the selected clip on the canvas by (dx, dy) canvas pixels at the
    // playhead and commits the new transform as one edit. False when nothing
    // is selected or the selection cannot be placed on the canvas.
    function nudge_selection(dx, dy) {
        const clip = TimelineState.selected_clip
        if (clip.length === 0)
            return false
        const frame = TimelineState.playhead
        const timeline = EditorState.project.timeline
        const here = ViewerMath.nudge_layer(timeline, clip, frame, 0, 0)
        if (!here.valid)
            return false
        const moved = ViewerMath.nudge_layer(timeline, clip, frame, dx, dy)
        let pending = root.pending_nudge
        if (pending === null || pending.clip !== clip || pending.frame !== frame)
            pending = { clip: clip, frame: frame, sent: [[here.position_x, here.position_y]] }
        // The step as the projection's canvas makes it, from the last asked for.
        const last = pending.sent[pending.sent.length - 1]
        const x = last[0] + moved.position_x - here.position_x
        const y = last[1] + moved.position_y - here.position_y
        root.pending_nudge = { clip: clip, frame: frame, sent: pending.sent.concat([[x, y]]) }
        EditorState.set_transform(clip, x, y, moved.anchor_x, moved.anchor_y, moved.scale, moved.rotation,
                                  moved.opacity, frame)
        return true
    }

    // Runs the shortcut a key asks for; false passes the key on.
    // Every clip from the playhead on (the one under it too), on every track
    // or on one: the track under the pointer, else the selected clip's. By
    // place only: a linked clip that ends before the playhead stays out.
    function select_forward(one_track) {
        const timeline = EditorState.project.timeline
        let row = TimelineTools.pointer_row
        if (one_track && row < 0) {
            const tracks = timeline.tracks
            for (let i = 0; i < tracks.rowCount(); ++i) {
                if (tracks.get(i).id === TimelineState.selected_track)
                    row = i
            }
            if (row < 0)
                return
        }
        UiState.set_selection(TimelineLogic.marquee_selection(
            timeline, TimelineState.playhead, 2147483647, one_track ? row + 0.25 : -1,
            one_track ? row + 0.75 : 2147483647, false))
    }

    function run_shortcut(command) {
        switch (command.action) {
        case "reject":
            return false
        case "swallow":
            return true
        case "close_settings_dialog":
            AppState.settings_dialog_open = false
            return true
        case "clear_error":
            EditorState.error_message = ""
            return true
        case "close_remove_media_dialog":
            AppState.remove_media_dialog_open = false
            return true
        case "close_relink_dialog":
            AppState.relink_dialog_open = false
            return true
        case "close_export_dialog":
            ExportState.reset()
            AppState.export_dialog_open = false
            return true
        case "close_canvas_dialog":
            AppState.canvas_dialog_open = false
            return true
        case "leave_full_screen":
            AppState.full_screen = false
            return true
        case "cancel_gesture":
            EditorCommands.cancel_gesture()
            return true
        case "new_project":
            EditorState.new_project()
            return true
        case "open_project":
            EditorState.open_project()
            return true
        case "save":
            EditorState.save(false)
            return true
        case "save_as":
            EditorState.save(true)
            return true
        case "split":
            // Over a source it would cut the timeline where its playhead,
            // which the player does not show, was left.
            if (!EditorCommands.source_shown())
                EditorCommands.split()
            return true
        case "undo":
            // The step undone may be a nudge still on its way. A message
            // shown over the editor (what the edit took away) goes with it.
            root.pending_nudge = null
            EditorState.error_message = ""
            EditorCommands.undo()
            return true
        case "redo":
            root.pending_nudge = null
            EditorState.error_message = ""
            EditorCommands.redo()
            return true
        case "cut":
            EditorCommands.cut()
            return true
        case "copy":
            EditorCommands.copy()
            return true
        case "paste":
            // As the split: at a timeline playhead the player does not show.
            if (!EditorCommands.source_shown())
                EditorCommands.paste()
            return true
        case "duplicate":
            EditorCommands.duplicate()
            return true
        case "detach_audio":
            EditorCommands.detach_audio()
            return true
        case "toggle_link":
            EditorCommands.toggle_link()
            return true
        case "toggle_loop":
            EditorCommands.toggle_loop()
            return true
        case "clear_marks":
            EditorCommands.clear_marks()
            return true
        case "delete_selection":
            EditorCommands.delete_selection()
            return true
        case "ripple_delete":
            EditorCommands.ripple_delete()
            return true
        case "clear_selection":
            EditorCommands.clear_selection()
            return true
        case "toggle_playback":
            EditorCommands.toggle_playback()
            return true
        case "shuttle_reverse":
            EditorCommands.shuttle_reverse()
            return true
        case "pause":
            EditorCommands.pause()
            return true
        case "shuttle_forward":
            EditorCommands.shuttle_forward()
            return true
        case "mark_in":
            EditorCommands.mark_in()
            return true
        case "mark_out":
            EditorCommands.mark_out()
            return true
        case "add_marker":
            // A source has no markers: over it M would mark the timeline
            // where its playhead, out of sight, was left.
            if (!EditorCommands.source_shown())
                EditorCommands.add_marker()
            return true
        case "tool_select":
        case "tool_roll":
        case "tool_slip":
        case "tool_slide":
        case "tool_cut":
        case "tool_forward":
            TimelineTools.tool = command.action.substring(5)
            return true
        case "select_forward":
            root.select_forward(false)
            return true
        case "select_forward_track":
            root.select_forward(true)
            return true
        case "cut_to_angle":
            // Only over a multicam clip on the main lane; elsewhere the key
            // goes on as before.
            if (EditorCommands.source_shown())
                return false
            return EditorCommands.cut_to_angle(command.angle)
        case "go_to_start":
            EditorCommands.go_to_start()
            return true
        case "go_to_end":
            EditorCommands.go_to_end()
            return true
        case "show_timeline":
            if (!EditorCommands.source_shown())
                return false
            EditorCommands.show_timeline()
            return true
        case "insert_source":
            EditorCommands.insert_source()
            return true
        case "overwrite_source":
            EditorCommands.overwrite_source()
            return true
        case "nudge":
            // A source is stepped through; nothing of the timeline moves.
            if (EditorCommands.source_shown()) {
                if (command.fallback_step === 0)
                    return false
                EditorCommands.step_frames(command.fallback_step)
                return true
            }
            if (root.nudge_selection(command.dx, command.dy))
                return true
            // Left and right step the playhead when nothing could move; up
            // and down have no fallback.
            if (command.fallback_step === 0)
                return false
            EditorCommands.step_frames(command.fallback_step)
            return true
        }
        return false
    }

    function key_pressed(event) {
        event.accepted = root.run_shortcut(KeyRouter.route(event.key, event.text, event.modifiers))
    }

    // Brings the playback timer in line with the playing flag: stopped while
    // paused, (re)started when playback starts or the interval changed.
    function timer() {
        if (!root.playing) {
            playbackTimer.stop()
            return
        }
        if (playbackTimer.running && playbackTimer.interval === playbackTimer.started_interval)
            return
        playbackTimer.started_interval = playbackTimer.interval
        playbackTimer.restart()
    }

    // `size` where the screen offers that much, else what it offers; a
    // screen that reports no size yet limits nothing.
    function within_screen(size: real, available: real): real {
        return available > 0 ? Math.min(size, available) : size
    }

    function mark_drawn() {
        root.follow_application_palette()
        root.drawn = true
    }

    // The toolkit's own controls (the File menu, drop-downs) draw with the
    // application's palette, which the shell makes the editor's dark one:
    // every colour of it, and the disabled group's own, so that a disabled
    // control looks disabled. No such control is in the first frame, so the
    // window follows the palette from the end of it on.
    function follow_application_palette() {
        for (const role of ["alternateBase", "base", "button", "buttonText", "dark", "highlight",
                            "highlightedText", "light", "mid", "midlight", "placeholderText", "shadow",
                            "text", "window", "windowText"]) {
            root.palette[role] = Qt.binding(() => applicationPalette[role])
            root.palette.disabled[role] = Qt.binding(() => disabledPalette[role])
        }
    }

    function on_full_screen_changed() {
        if (!root.visible)
            return
        if (AppState.full_screen)
            root.showFullScreen()
        else if (WindowChrome.maximized)
            root.showMaximized()
        else
            root.showNormal()
    }

    // The editor opens at 1280 x 800, or at what its screen offers where that
    // is less (a small screen, or a large scale), so no part of the window,
    // its title bar's buttons least of all, starts off the screen.
    width: root.within_screen(1280, Screen.desktopAvailableWidth)
    height: root.within_screen(800, Screen.desktopAvailableHeight)
    // The window can shrink down to what its screen needs (the start screen
    // and the full-screen preview need nothing), plus the in-window menu bar,
    // but its minimum never passes the screen's available size, so the
    // window and its buttons always fit on the screen.
    // The editor layer is named by its file (see LayerSlot), so its item is
    // read without its type, which the linter then cannot check.
    minimumWidth: Math.min(root.editor_shown && editorLayer.item ? editorLayer.item.minimum_width : 0, // qmllint disable
                           Screen.desktopAvailableWidth)
    minimumHeight: Math.min((root.editor_shown && editorLayer.item ? editorLayer.item.minimum_height : 0) // qmllint disable
                            + menuBarLayer.height, Screen.desktopAvailableHeight)
    visible: false
    title: "Tarvane"
    // Always without the system's frame: the editor's title bar replaces the
    // caption, and WindowResizeEdges stands in for the frame's edges (which
    // AppState.frameless removes as well). The two flags are distinct bits,
    // so their sum is their union; written so, the QML compiler compiles it
    // (a `|` would leave it to the interpreter, which then builds the Qt
    // namespace's enum tables on the first frame's path).
    flags: Qt.Window + Qt.FramelessWindowHint
    color: AppState.full_screen ? "#1A2030" : "#12161F"

    onEditor_shownChanged: if (root.tracking) root.on_window_state_changed()
    onInteraction_countChanged: if (root.tracking) root.on_interaction()
    onPlayhead_frameChanged: if (root.tracking) root.on_playhead_changed()
    onProjection_serialChanged: if (root.tracking) root.on_projection_published()
    onProject_serialChanged: if (root.tracking) root.on_project_changed()
    // A refused nudge never shows; the next press starts from the projection.
    onRefusal_countChanged: root.pending_nudge = null
    onFrame_rateChanged: root.on_frame_rate_changed()
    onFull_screenChanged: if (root.tracking) root.on_full_screen_changed()
    onPlayingChanged: if (root.tracking) root.on_playing_changed()
    onVisibilityChanged: root.on_visibility_changed()
    // A popup that closes with the keys gives them to the window's own root
    // item; they go back to the content, to the dialog or key scope that had
    // them last.
    onActiveFocusItemChanged: if (root.activeFocusItem === root.contentItem) content.forceActiveFocus()

    // Each frame's scene is taken right after this signal, on this thread:
    // what is posted from the first one runs after that, so it never holds
    // the first frame up.
    Connections {
        target: root
        enabled: !root.drawn

        function onAfterAnimating() {
            Qt.callLater(root.mark_drawn) // qmllint disable
        }
    }

    SystemPalette {
        id: applicationPalette
    }

    SystemPalette {
        id: disabledPalette

        colorGroup: SystemPalette.Disabled
    }

    // While a dialog is open, Tab and Shift+Tab move only between its own
    // controls, never to the editor's behind it.
    TabFence {
        scope: root.open_dialog
    }

    // While the timeline plays, each tick moves the playhead to where the
    // playback clock has got to.
    Timer {
        id: playbackTimer

        // The interval the running timer was started with.
        property int started_interval: 0

        objectName: "playback_timer"
        interval: 8
        repeat: true
        onIntervalChanged: if (root.tracking) root.timer()
        onTriggered: EditorCommands.tick_playback()
    }

    LayerSlot {
        id: menuBarLayer

        objectName: "MenuBarLayer"
        active: AppState.menu_bar_enabled && !root.native_menu_bar
        height: menuBarLayer.item ? Math.max(menuBarLayer.item.minimum_height, 40) : 0 // qmllint disable
        // Named by its file: it is compiled only when first shown, not with
        // the window, whose first frame never shows it on this platform.
        layer_file: Qt.resolvedUrl("InWindowMenuBar.qml")
        onLoaded: {
            const bar = menuBarLayer.item
            // qmllint disable
            bar.width = Qt.binding(() => root.width)
            bar.entries = Qt.binding(() => root.menu_entries)
            bar.sub_menu = entry => root.menu_sub_menu(entry)
            bar.activated.connect(entry => root.menu_activated(entry))
            // qmllint enable
        }
    }

    // Everything below the in-window menu bar. A focus scope of its own, so
    // the dialog or the key scope that last had the keys gets them back when
    // the window does.
    FocusScope {
        id: content

        objectName: "content"
        y: menuBarLayer.height
        width: root.width
        height: root.height - menuBarLayer.height
        focus: true

        FocusScope {
            id: keyScope

            objectName: "key_scope"
            anchors.fill: parent
            focus: true
            Keys.onPressed: event => root.key_pressed(event)

            // Holds the keys while no control inside the scope has them; what it
            // does not accept goes on to the scope's handler.
            Item {
                id: keySink

                objectName: "key_sink"
                focus: true
            }

            LayerSlot {
                id: startScreenLayer

                objectName: "StartScreenLayer"
                anchors.fill: parent
                active: AppState.show_home
                // The editor is built behind the start screen while a recent
                // project is read, as behind the session's first one.
                sourceComponent: StartScreen {
                    onOpening: {
                        root.prepare_editor_layer = true // qmllint disable unqualified
                        root.project_asked() // qmllint disable unqualified
                    }
                }
            }

            LayerSlot {
                objectName: "FullscreenPreviewLayer"
                anchors.fill: parent
                active: !AppState.show_home && AppState.full_screen
                layer_file: Qt.resolvedUrl("../Widgets/FullScreenPreview.qml")
            }

            LayerSlot {
                id: editorLayer

                objectName: "EditorLayer"
                anchors.fill: parent
                // Behind the start screen it becomes active only once it is
                // asynchronous, whichever of the two follows the preparation
                // first, and stays so while it is completed there.
                active: !AppState.full_screen && (!AppState.show_home || (root.prepare_editor_layer && (editorLayer.asynchronous || root.complete_editor_layer)))
                visible: !AppState.show_home && !AppState.full_screen
                // Prepared in steps; shown, or completed behind the start
                // screen, it is completed at once.
                asynchronous: AppState.show_home && root.prepare_editor_layer && !root.complete_editor_layer
                layer_file: Qt.resolvedUrl("EditorLayer.qml")
                initial: ({ sizes: root.sizes })
            }
        }

        // The dragged library item: a solid rectangle of the tile's size that
        // keeps the offset at which the tile was grabbed. The drag position is in
        // window coordinates; the content starts below the in-window menu bar
        // when that is shown.
        LayerSlot {
            objectName: "DragGhostLayer"
            x: AppState.drag_x - AppState.drag_offset_x
            y: AppState.drag_y - AppState.drag_offset_y - menuBarLayer.height
            width: AppState.drag_width
            height: AppState.drag_height
            active: AppState.drag_active && !AppState.drag_over_timeline
            sourceComponent: Rectangle {
                radius: 4
                color: "#C83A3A"
            }
        }

        // While a dialog is open it holds the keys, so nothing behind it is
        // edited; the keys a control of the dialog leaves (Escape, shortcuts) go
        // through the window's key handling, which swallows them or closes the
        // dialog.
        LayerSlot {
            id: exportLayer

            objectName: "ExportDialogLayer"
            Keys.onPressed: event => root.key_pressed(event)
            onActiveChanged: Qt.callLater(root.restore_key_focus) // qmllint disable
            onLoaded: root.leave_title_bar_live(exportLayer)
            anchors.fill: parent
            active: AppState.export_dialog_open
            layer_file: Qt.resolvedUrl("../Dialogs/ExportDialog.qml")
        }

        LayerSlot {
            id: canvasLayer

            objectName: "CanvasDialogLayer"
            Keys.onPressed: event => root.key_pressed(event)
            onActiveChanged: Qt.callLater(root.restore_key_focus) // qmllint disable
            onLoaded: root.leave_title_bar_live(canvasLayer)
            anchors.fill: parent
            active: AppState.canvas_dialog_open
            layer_file: Qt.resolvedUrl("../Dialogs/CanvasDialog.qml")
        }

        LayerSlot {
            id: settingsLayer

            objectName: "SettingsDialogLayer"
            Keys.onPressed: event => root.key_pressed(event)
            onActiveChanged: Qt.callLater(root.restore_key_focus) // qmllint disable
            onLoaded: root.leave_title_bar_live(settingsLayer)
            anchors.fill: parent
            active: AppState.settings_dialog_open
            layer_file: Qt.resolvedUrl("../Dialogs/SettingsDialog.qml")
        }

        LayerSlot {
            id: relinkLayer

            objectName: "RelinkDialogLayer"
            Keys.onPressed: event => root.key_pressed(event)
            onActiveChanged: Qt.callLater(root.restore_key_focus) // qmllint disable
            y: root.title_bar_height
            width: parent.width
            height: parent.height - root.title_bar_height
            active: AppState.relink_dialog_open
            layer_file: Qt.resolvedUrl("../Dialogs/RelinkDialog.qml")
        }

        LayerSlot {
            id: removeMediaLayer

            objectName: "RemoveMediaDialogLayer"
            Keys.onPressed: event => root.key_pressed(event)
            onActiveChanged: Qt.callLater(root.restore_key_focus) // qmllint disable
            y: root.title_bar_height
            width: parent.width
            height: parent.height - root.title_bar_height
            active: AppState.remove_media_dialog_open
            layer_file: Qt.resolvedUrl("../Dialogs/RemoveMediaDialog.qml")
        }

        LayerSlot {
            id: errorLayer

            objectName: "ErrorDialogLayer"
            Keys.onPressed: event => root.key_pressed(event)
            onActiveChanged: Qt.callLater(root.restore_key_focus) // qmllint disable
            y: root.title_bar_height
            width: parent.width
            height: parent.height - root.title_bar_height
            active: EditorState.error_message.length > 0 && !EditorState.question_open
            layer_file: Qt.resolvedUrl("../Dialogs/ErrorDialog.qml")
        }

        LayerSlot {
            id: resizeEdgesLayer

            objectName: "WindowResizeEdgesLayer"
            anchors.fill: parent
            // The frame's edges, kept unless the window is set to have no frame
            // at all; only a normal window resizes. They draw nothing, so they
            // come once the first frame is out, and their file is compiled
            // only then.
            active: root.drawn && !AppState.frameless && root.visibility === Window.Windowed
            layer_file: Qt.resolvedUrl("WindowResizeEdges.qml")
            onLoaded: resizeEdgesLayer.item.buttons_width = Qt.binding(() => root.window_buttons_width) // qmllint disable
        }
    }

    // Files dragged from the desktop onto the editor are imported as the
    // library's Import button imports the files chosen (media, and .srt as
    // captions), each refused alike when it cannot be. Drags within the
    // window carry no files and pass.
    DropArea {
        objectName: "file_drop_area"
        anchors.fill: parent
        enabled: !AppState.show_home
        onEntered: drag => drag.accepted = drag.hasUrls
        onDropped: drop => {
            if (!drop.hasUrls)
                return
            let files = []
            for (let i = 0; i < drop.urls.length; ++i)
                files.push(drop.urls[i].toString())
            EditorState.import_files(files)
            drop.acceptProposedAction()
        }
    }

    Component.onCompleted: {
        keySink.forceActiveFocus()
        root.tracking = true
        root.timer()
    }
}
