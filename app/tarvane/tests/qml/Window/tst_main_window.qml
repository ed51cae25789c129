import QtQuick
import QtQuick.Controls
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "MainWindow"
    when: windowShown

    Component {
        id: windowComponent

        MainWindow {}
    }

    Component {
        id: focusTaker

        Item {
            focus: true
        }
    }

    Component {
        id: popupComponent

        Popup {
            width: 100
            height: 40
            focus: true
        }
    }

    SignalSpy {
        id: invokedSpy

        target: EditorState
        signalName: "invoked"
    }

    SignalSpy {
        id: chromeSpy

        target: WindowChrome
        signalName: "invoked"
    }

    SignalSpy {
        id: timelineSpy

        target: TimelineState
        signalName: "invoked"
    }

    SignalSpy {
        id: assistantSpy

        target: AssistantState
        signalName: "invoked"
    }

    readonly property var layer_names: ["MenuBarLayer", "StartScreenLayer", "FullscreenPreviewLayer",
        "EditorLayer", "DragGhostLayer", "ExportDialogLayer", "CanvasDialogLayer", "SettingsDialogLayer",
        "RelinkDialogLayer", "RemoveMediaDialogLayer", "ErrorDialogLayer"]

    function reset_globals() {
        AppState.show_home = true
        AppState.full_screen = false
        TestGlobals.set(AppState, "menu_bar_enabled", false)
        AppState.drag_active = false
        AppState.drag_over_timeline = false
        AppState.export_dialog_open = false
        AppState.canvas_dialog_open = false
        AppState.settings_dialog_open = false
        AppState.relink_dialog_open = false
        AppState.remove_media_dialog_open = false
        AppState.assistant_visible = true
        EditorState.error_message = ""
        TestGlobals.set(EditorState, "missing_media_count", 0)
        PreviewState.override_active = false
        PreviewState.override_commit_pending = false
        PreviewState.source_shown = false
        ExportState.exporting = false
        ExportState.status_text = ""
        TimelineState.selected_clip = ""
        TimelineState.selected_clips = []
        TimelineState.selected_track = ""
        TimelineState.playing = false
        TimelineState.looping = false
        TimelineState.playhead = 0
        TimelineState.in_point = -1
        TimelineState.out_point = -1
    }

    function init() {
        reset_globals()
        invokedSpy.clear()
        chromeSpy.clear()
        assistantSpy.clear()
        timelineSpy.clear()
    }

    function open_window() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window !== null)
        return window
    }

    // The item the window's layers lie in, below the in-window menu bar.
    function content_of(window) {
        const content = findChild(window, "content")
        verify(content !== null)
        return content
    }

    function slot(window, name) {
        const slot = findChild(window, name)
        verify(slot !== null, name)
        return slot
    }

    function active_layers(window) {
        return layer_names.filter(name => slot(window, name).active)
    }

    function test_globals_reach_the_window() {
        const window = open_window()
        compare(window.title, "Tarvane")
        compare(EditorState.project_dirty, false)
    }

    function test_a_command_callback_reports_its_invocation() {
        EditorState.undo()
        compare(invokedSpy.count, 1)
        compare(invokedSpy.signalArguments[0][0], "undo")
    }

    function test_a_fresh_window_shows_the_start_screen_alone() {
        const window = open_window()
        compare(active_layers(window), ["StartScreenLayer"])
        compare(String(window.color), "#12161f")
    }

    // The window opens at 1280 x 800 where the screen has room for that, and
    // never larger than the screen offers (this one is smaller).
    function test_the_window_opens_within_its_screen() {
        verify(Screen.desktopAvailableWidth > 0 && Screen.desktopAvailableHeight > 0)
        verify(Screen.desktopAvailableWidth < 1280 || Screen.desktopAvailableHeight < 800)
        const window = open_window()
        compare([window.width, window.height], [Math.min(1280, Screen.desktopAvailableWidth),
                                                Math.min(800, Screen.desktopAvailableHeight)])
        compare([window.within_screen(1280, 1920), window.within_screen(1280, 960), window.within_screen(800, 0)],
                [1280, 960, 800])
    }

    function test_layer_conditions_data() {
        return [
            { tag: "editor", flags: { show_home: false },
              layers: ["EditorLayer"] },
            { tag: "full screen replaces the editor", flags: { show_home: false, full_screen: true },
              layers: ["FullscreenPreviewLayer"] },
            { tag: "full screen never over the start screen", flags: { full_screen: true },
              layers: ["StartScreenLayer"] },
            { tag: "dialogs over the start screen", flags: { export_dialog_open: true, settings_dialog_open: true },
              layers: ["StartScreenLayer", "ExportDialogLayer", "SettingsDialogLayer"] },
            { tag: "every dialog", flags: { show_home: false, export_dialog_open: true, canvas_dialog_open: true,
                                            settings_dialog_open: true, relink_dialog_open: true,
                                            remove_media_dialog_open: true },
              message: "Couldn't open x: y",
              layers: ["EditorLayer", "ExportDialogLayer", "CanvasDialogLayer", "SettingsDialogLayer",
                       "RelinkDialogLayer", "RemoveMediaDialogLayer", "ErrorDialogLayer"] },
            { tag: "a single space is a message", message: " ",
              layers: ["StartScreenLayer", "ErrorDialogLayer"] },
            { tag: "drag ghost", flags: { show_home: false, drag_active: true },
              layers: ["EditorLayer", "DragGhostLayer"] },
            { tag: "no ghost over the timeline", flags: { show_home: false, drag_active: true, drag_over_timeline: true },
              layers: ["EditorLayer"] },
            { tag: "in-window menu bar", flags: { menu_bar_enabled: true },
              layers: ["MenuBarLayer", "StartScreenLayer"] },
        ]
    }

    function test_layer_conditions(data) {
        const window = open_window()
        for (const key in data.flags)
            TestGlobals.set(AppState, key, data.flags[key])
        if (data.message !== undefined)
            EditorState.error_message = data.message
        compare(active_layers(window), data.layers)
    }

    function test_later_layers_are_drawn_above_earlier_ones() {
        const window = open_window()
        const order = layer_names.slice(1).map(name => slot(window, name))
        const content = content_of(window)
        let last = -1
        for (const slot of order) {
            const top = slot.parent === content ? slot : slot.parent
            let index = -1
            for (let i = 0; i < content.children.length; ++i) {
                if (content.children[i] === top)
                    index = i
            }
            verify(index >= 0, slot.objectName)
            verify(index >= last, slot.objectName)
            last = index
        }
        // The screens share the key scope; the overlays lie beside it.
        compare(slot(window, "EditorLayer").parent.objectName, "key_scope")
        compare(slot(window, "ErrorDialogLayer").parent, content)
    }

    function test_a_reopened_dialog_is_built_afresh() {
        const window = open_window()
        AppState.canvas_dialog_open = true
        const first = slot(window, "CanvasDialogLayer").item
        verify(first !== null)
        AppState.canvas_dialog_open = false
        compare(slot(window, "CanvasDialogLayer").item, null)
        AppState.canvas_dialog_open = true
        verify(slot(window, "CanvasDialogLayer").item !== first)
    }

    function test_a_new_error_message_keeps_the_dialog() {
        const window = open_window()
        EditorState.error_message = "Couldn't save the project to a: b"
        const dialog = slot(window, "ErrorDialogLayer").item
        EditorState.error_message = "Couldn't open c: d"
        compare(slot(window, "ErrorDialogLayer").item, dialog)
        EditorState.error_message = ""
        compare(slot(window, "ErrorDialogLayer").item, null)
    }

    function test_the_menu_bar_takes_its_row_above_the_content() {
        const window = open_window()
        window.visible = true
        compare(content_of(window).height, window.height)
        TestGlobals.set(AppState, "menu_bar_enabled", true)
        const bar = slot(window, "MenuBarLayer")
        verify(bar.height >= 40)
        tryCompare(content_of(window), "height", window.height - bar.height)
        compare(slot(window, "StartScreenLayer").height, content_of(window).height)
    }

    function test_the_window_menu_opens_the_settings() {
        const window = open_window()
        window.visible = true
        TestGlobals.set(AppState, "menu_bar_enabled", true)
        const bar = slot(window, "MenuBarLayer").item
        const entry = findChild(bar, "entry_0")
        compare(findChild(entry, "title").text, "Tarvane")
        mousePress(entry, entry.width / 2, entry.height / 2)
        mouseRelease(entry, entry.width / 2, entry.height / 2)
        const menu = bar.popup
        tryCompare(menu, "opened", true)
        compare(menu.count, 1)
        const settings = menu.itemAt(0)
        compare(settings.text, "Settings\u2026")
        mouseClick(settings, settings.width / 2, settings.height / 2)
        verify(AppState.settings_dialog_open)
        compare(bar.popup, null)
        // Without the system's window controls the menu offers nothing.
        TestGlobals.set(AppState, "menu_bar_enabled", false)
        compare(window.menu_entries, [])
    }

    function test_the_drag_ghost_keeps_the_grab_offset() {
        const window = open_window()
        AppState.show_home = false
        AppState.drag_x = 110
        AppState.drag_y = 208
        AppState.drag_offset_x = 10
        AppState.drag_offset_y = 8
        AppState.drag_width = 100
        AppState.drag_height = 60
        AppState.drag_active = true
        const ghost = slot(window, "DragGhostLayer")
        compare([ghost.x, ghost.y, ghost.item.width, ghost.item.height], [100, 200, 100, 60])
        compare(String(ghost.item.color), "#c83a3a")
        compare(ghost.item.radius, 4)
        AppState.drag_x = 160
        AppState.drag_y = 188
        compare([ghost.x, ghost.y], [150, 180])
    }

    function test_full_screen_changes_the_background() {
        const window = open_window()
        AppState.full_screen = true
        compare(String(window.color), "#1a2030")
        AppState.full_screen = false
        compare(String(window.color), "#12161f")
    }

    // A close while the full-screen preview shows goes back to the start
    // screen and leaves full screen: the next project opens in the editor.
    function test_a_close_leaves_full_screen() {
        const window = open_window()
        window.visible = true
        AppState.show_home = false
        AppState.full_screen = true
        compare(active_layers(window), ["FullscreenPreviewLayer"])
        AppState.show_home = true
        compare(AppState.full_screen, false)
        AppState.show_home = false
        compare(active_layers(window), ["EditorLayer"])
        tryVerify(() => window.visibility !== Window.FullScreen)
    }

    // The relink, remove-media and error layers lie below the title bar: it
    // stays lit, but while they are open only its window buttons act.
    function test_the_lower_dialogs_leave_the_title_bar_free_data() {
        return [
            { tag: "relink", layer: "RelinkDialogLayer", flags: { relink_dialog_open: true } },
            { tag: "remove media", layer: "RemoveMediaDialogLayer", flags: { remove_media_dialog_open: true } },
            { tag: "error", layer: "ErrorDialogLayer", message: "Couldn't open x: y" },
        ]
    }

    function test_the_lower_dialogs_leave_the_title_bar_free(data) {
        const window = open_window()
        window.visible = true
        AppState.show_home = false
        for (const key in data.flags)
            AppState[key] = data.flags[key]
        if (data.message !== undefined)
            EditorState.error_message = data.message
        const layer = slot(window, data.layer)
        verify(layer.item !== null)
        compare([layer.y, layer.height, layer.item.height], [40, content_of(window).height - 40,
                                                              content_of(window).height - 40])
        const bar = findChild(slot(window, "EditorLayer").item, "TopBar")
        waitForRendering(content_of(window))
        for (const name of ["file_button", "assistant_button", "export_button"])
            mouseClick(findChild(bar, name))
        compare([bar.file_menu, AppState.assistant_visible, AppState.export_dialog_open], [null, true, false])
        chromeSpy.clear()
        mouseClick(findChild(bar, "TopBarCloseButton"))
        compare(chromeSpy.count, 1)
        compare(chromeSpy.signalArguments[0][0], "close_window")
        // Over the full-screen preview there is no title bar to leave free.
        AppState.full_screen = true
        compare([layer.y, layer.height], [0, content_of(window).height])
    }

    // The window has no system frame: the editor's title bar is its caption,
    // and the window's own edges and corners start the system's resize.
    function test_the_window_resizes_from_its_own_edges_data() {
        return [
            { tag: "left", name: "left_edge", edges: Qt.LeftEdge, by: [-20, 0] },
            { tag: "right", name: "right_edge", edges: Qt.RightEdge, by: [20, 0] },
            { tag: "top", name: "top_edge", edges: Qt.TopEdge, by: [0, -20] },
            { tag: "bottom", name: "bottom_edge", edges: Qt.BottomEdge, by: [0, 20] },
            { tag: "top left", name: "top_left_corner", edges: Qt.TopEdge | Qt.LeftEdge, by: [-20, -20] },
            { tag: "bottom left", name: "left_bottom_corner", edges: Qt.BottomEdge | Qt.LeftEdge, by: [-20, 20] },
            { tag: "bottom right", name: "bottom_right_corner", edges: Qt.BottomEdge | Qt.RightEdge, by: [20, 20] },
        ]
    }

    // The resize edges draw nothing, so the window builds them once it has
    // drawn its first frame: shown, it has none until then.
    function test_the_resize_edges_come_after_the_first_frame() {
        const window = open_window()
        const edges = slot(window, "WindowResizeEdgesLayer")
        window.visible = true
        compare(window.visibility, Window.Windowed)
        compare(window.drawn, false)
        compare(edges.item, null)
        tryVerify(() => window.drawn)
        verify(edges.item !== null)
        compare(edges.item.buttons_width, window.window_buttons_width)
    }

    // A drag from an edge or a corner resizes from it once the pointer has
    // moved past the drag threshold; a click resizes nothing.
    function test_the_window_resizes_from_its_own_edges(data) {
        const window = open_window()
        verify((window.flags & Qt.FramelessWindowHint) !== 0)
        window.visible = true
        const edges = slot(window, "WindowResizeEdgesLayer")
        tryVerify(() => edges.item !== null)
        compare(window.visibility, Window.Windowed)
        const edge = findChild(edges.item, data.name)
        verify(edge !== null, data.name)
        const at = edge.mapToItem(content_of(window), edge.width / 2, edge.height / 2)
        verify(at.x < 12 || at.x > window.width - 12 || at.y < 12 || at.y > window.height - 12)
        chromeSpy.clear()
        mouseClick(edge, edge.width / 2, edge.height / 2)
        compare(chromeSpy.count, 0)
        const threshold = Qt.styleHints.startDragDistance
        mousePress(edge, edge.width / 2, edge.height / 2)
        mouseMove(edge, edge.width / 2 + Math.sign(data.by[0]) * (threshold - 1),
                  edge.height / 2 + Math.sign(data.by[1]) * (threshold - 1))
        compare(chromeSpy.count, 0)
        mouseMove(edge, edge.width / 2 + data.by[0], edge.height / 2 + data.by[1])
        mouseMove(edge, edge.width / 2 + 2 * data.by[0], edge.height / 2 + 2 * data.by[1])
        mouseRelease(edge, edge.width / 2 + 2 * data.by[0], edge.height / 2 + 2 * data.by[1])
        compare(chromeSpy.count, 1)
        compare(chromeSpy.signalArguments[0][0], "begin_resize")
        compare(chromeSpy.signalArguments[0][1], [data.edges])
        // A press inside the window is the content's.
        chromeSpy.clear()
        mouseClick(content_of(window), window.width / 2, window.height / 2)
        compare(chromeSpy.count, 0)
    }

    // The title bar's window buttons keep their whole area: the outermost
    // pixels of the close button at the window's corner close.
    function test_the_window_buttons_keep_their_whole_area_data() {
        return [
            { tag: "start screen", home: true },
            { tag: "editor", home: false },
        ]
    }

    function test_the_window_buttons_keep_their_whole_area(data) {
        const window = open_window()
        window.visible = true
        AppState.show_home = data.home
        tryVerify(() => slot(window, "WindowResizeEdgesLayer").item !== null)
        chromeSpy.clear()
        mouseClick(content_of(window), window.width - 1, 1)
        compare(chromeSpy.count, 1)
        compare(chromeSpy.signalArguments[0][0], "close_window")
        // Below the buttons the right edge resizes again.
        chromeSpy.clear()
        const edges = slot(window, "WindowResizeEdgesLayer").item
        const right = findChild(edges, "right_edge")
        verify(right.mapToItem(content_of(window), 0, 0).y >= 40)
    }

    function test_a_new_project_shows_the_editor_and_resets_the_view() {
        // The value the window starts with is no change.
        TestGlobals.set(EditorState, "session_generation", EditorState.session_generation + 1)
        const window = open_window()
        compare(AppState.show_home, true)
        PreviewState.viewer_zoom = 2.5
        PreviewState.viewer_pan_x = 40
        PreviewState.viewer_pan_y = -12
        // The last project's timeline was zoomed in and scrolled.
        EditorCommands.zoom_anchor(12, 0)
        TimelineInteraction.scroll_x = -4000
        TimelineInteraction.scroll_y = -90
        TestGlobals.set(EditorState, "missing_media_count", 2)
        TestGlobals.set(EditorState, "session_generation", EditorState.session_generation + 1)
        compare(AppState.show_home, false)
        compare(active_layers(window), ["EditorLayer", "RelinkDialogLayer"])
        compare([PreviewState.viewer_zoom, PreviewState.viewer_pan_x, PreviewState.viewer_pan_y], [1, 0, 0])
        compare([TimelineState.zoom, TimelineInteraction.scroll_x, TimelineInteraction.scroll_y], [3, 0, 0])
        compare(assistantSpy.count, 1)
        compare(assistantSpy.signalArguments[0][0], "reset_conversation")
        compare(chromeSpy.count, 1)
        compare(chromeSpy.signalArguments[0][1], [true])

        TestGlobals.set(EditorState, "missing_media_count", 0)
        TestGlobals.set(EditorState, "session_generation", EditorState.session_generation + 1)
        compare(AppState.relink_dialog_open, false)
    }

    // What a dialog of the project shown names (a media item, missing
    // files, the canvas, a failure) is that project's: the dialog closes when
    // another project takes its place or the editor goes back to the start
    // screen. The settings belong to the program and stay.
    function test_leaving_a_project_closes_its_dialogs_data() {
        return [
            { tag: "another project", leave: () => TestGlobals.set(EditorState, "session_generation",
                                                                   EditorState.session_generation + 1) },
            { tag: "the start screen", leave: () => { AppState.show_home = true } },
        ]
    }

    function test_leaving_a_project_closes_its_dialogs(data) {
        const window = open_window()
        AppState.show_home = false
        AppState.relink_dialog_open = true
        AppState.remove_media_dialog_open = true
        AppState.canvas_dialog_open = true
        AppState.export_dialog_open = true
        AppState.settings_dialog_open = true
        ExportState.export_done = true
        EditorState.error_message = "Couldn't relink to /a/b.mp4: not a media file"
        data.leave()
        compare([AppState.relink_dialog_open, AppState.remove_media_dialog_open, AppState.canvas_dialog_open,
                 AppState.export_dialog_open, ExportState.export_done, EditorState.error_message,
                 AppState.settings_dialog_open], [false, false, false, false, false, "", true])
        // A failure while the start screen shows is about what was tried there.
        AppState.settings_dialog_open = false
        AppState.show_home = true
        EditorState.error_message = "Couldn't open /a/p.tarvane: no such file"
        compare(active_layers(window), ["StartScreenLayer", "ErrorDialogLayer"])
    }

    // The editor of a project asked for from the start screen is built
    // behind it in steps until the window is told to complete it: it is then
    // whole at once, still hidden, and the very one shown when the project
    // comes.
    function test_the_editor_behind_the_start_screen_is_completed_at_once() {
        const window = open_window()
        const layer = slot(window, "EditorLayer")
        window.prepare_editor_layer = true
        verify(layer.active)
        verify(layer.asynchronous)
        verify(layer.item === null)
        window.complete_editor_layer = true
        verify(layer.active)
        verify(!layer.asynchronous)
        compare(layer.status, Loader.Ready)
        const editor = layer.item
        verify(editor !== null)
        verify(!layer.visible)
        compare(active_layers(window), ["StartScreenLayer", "EditorLayer"])
        AppState.show_home = false
        compare(layer.item, editor)
        verify(layer.visible)
        compare([window.prepare_editor_layer, window.complete_editor_layer], [false, false])
    }

    function test_returning_home_restores_the_window() {
        const window = open_window()
        AppState.show_home = false
        AppState.show_home = true
        compare(chromeSpy.count, 2)
        compare(chromeSpy.signalArguments[1][0], "set_window_state")
        compare(chromeSpy.signalArguments[1][1], [false])
    }

    function test_a_projection_ends_a_committed_override_data() {
        return [
            { tag: "committed", pending: true, active_after: false },
            { tag: "still dragging", pending: false, active_after: true },
        ]
    }

    function test_a_projection_ends_a_committed_override(data) {
        const window = open_window()
        PreviewState.override_active = true
        PreviewState.override_commit_pending = data.pending
        TestGlobals.set(EditorState, "projection_revision", EditorState.projection_revision + 1)
        compare(PreviewState.override_active, data.active_after)
        compare(PreviewState.override_commit_pending, false)
    }

    function test_a_playhead_move_seeks() {
        const window = open_window()
        TimelineState.playhead = TimelineState.playhead + 7
        compare(invokedSpy.count, 1)
        compare(invokedSpy.signalArguments[0][0], "seek")
        compare(invokedSpy.signalArguments[0][1], [TimelineState.playhead])
    }

    // Playback's last picture may be an earlier one the preview got to in
    // time; the player's source asks for each of its own exactly.
    function test_stopping_playback_asks_for_the_playheads_picture_data() {
        return [
            { tag: "the timeline", source_shown: false, calls: ["seek(30)"] },
            { tag: "the source", source_shown: true, calls: [] },
        ]
    }

    function test_stopping_playback_asks_for_the_playheads_picture(data) {
        const window = open_window()
        PreviewState.source_shown = data.source_shown
        TimelineState.playhead = 30
        TimelineState.playing = true
        invokedSpy.clear()
        TimelineState.playing = false
        compare(calls(invokedSpy), data.calls)
    }

    function test_the_key_scope_has_the_focus_and_gets_it_back() {
        const window = open_window()
        window.visible = true
        const scope = findChild(window, "key_scope")
        tryCompare(scope, "activeFocus", true)
        createTemporaryObject(focusTaker, content_of(window)).forceActiveFocus()
        verify(!scope.activeFocus)
        AppState.interaction_count += 1
        verify(scope.activeFocus)
    }

    // A popup that closes with the keys (a drop-down of the export dialog)
    // hands them to the window's own root item; they go back to the scope.
    function test_keys_handed_to_the_window_itself_go_back_to_the_key_scope() {
        const window = open_window()
        window.visible = true
        const scope = findChild(window, "key_scope")
        tryCompare(scope, "activeFocus", true)
        const popup = createTemporaryObject(popupComponent, content_of(window))
        popup.open()
        tryCompare(popup, "opened", true)
        verify(!scope.activeFocus)
        popup.close()
        tryCompare(popup, "visible", false)
        verify(scope.activeFocus)
    }

    // Hands the window's key handler a key as the key scope receives it.
    function press(window, key, modifiers, text) {
        const event = { key: key, modifiers: modifiers, text: text === undefined ? "" : text, accepted: false }
        window.key_pressed(event)
        return event.accepted
    }

    function calls(spy) {
        return spy.signalArguments.map(a => a[0] + "(" + a[1].join(",") + ")")
    }

    function test_keys_in_modal_states_data() {
        return [
            { tag: "home: Ctrl+N", flags: {}, key: Qt.Key_N, mods: Qt.ControlModifier,
              calls: ["new_project()"] },
            { tag: "home: meta+N", flags: {}, key: Qt.Key_N, mods: Qt.MetaModifier,
              calls: ["new_project()"] },
            { tag: "home: Ctrl+O", flags: {}, key: Qt.Key_O, mods: Qt.ControlModifier,
              calls: ["open_project()"] },
            { tag: "home: Ctrl+S is taken", flags: {}, key: Qt.Key_S, mods: Qt.ControlModifier, calls: [] },
            { tag: "home: Space is taken", flags: {}, key: Qt.Key_Space, mods: Qt.NoModifier, text: " ", calls: [] },
            { tag: "home: an error waits for Escape", flags: {}, message: "Couldn't open a: b",
              key: Qt.Key_N, mods: Qt.ControlModifier, calls: [], after: { error_message: "Couldn't open a: b" } },
            { tag: "home: Escape clears the error", flags: {}, message: "Couldn't open a: b",
              key: Qt.Key_Escape, mods: Qt.NoModifier, calls: [], after: { error_message: "" } },
            { tag: "error: Enter clears it", flags: { show_home: false }, message: "x",
              key: Qt.Key_Return, mods: Qt.NoModifier, calls: [], after: { error_message: "" } },
            { tag: "settings: Ctrl+Z is taken", flags: { settings_dialog_open: true },
              key: Qt.Key_Z, mods: Qt.ControlModifier, calls: [], after: { settings_dialog_open: true } },
            { tag: "settings: Escape closes it first", flags: { settings_dialog_open: true, export_dialog_open: true },
              key: Qt.Key_Escape, mods: Qt.NoModifier, calls: [],
              after: { settings_dialog_open: false, export_dialog_open: true } },
            { tag: "relink: Enter closes", flags: { show_home: false, relink_dialog_open: true },
              key: Qt.Key_Enter, mods: Qt.NoModifier, calls: [], after: { relink_dialog_open: false } },
            { tag: "canvas: Enter does nothing", flags: { show_home: false, canvas_dialog_open: true },
              key: Qt.Key_Return, mods: Qt.NoModifier, calls: [], after: { canvas_dialog_open: true } },
            { tag: "canvas: Escape", flags: { show_home: false, canvas_dialog_open: true },
              key: Qt.Key_Escape, mods: Qt.NoModifier, calls: [], after: { canvas_dialog_open: false } },
            { tag: "remove media: Escape", flags: { show_home: false, remove_media_dialog_open: true },
              key: Qt.Key_Escape, mods: Qt.NoModifier, calls: [], after: { remove_media_dialog_open: false } },
            { tag: "editor: Ctrl+S", flags: { show_home: false }, key: Qt.Key_S, mods: Qt.ControlModifier,
              calls: ["save(false)"] },
            { tag: "editor: Ctrl+Shift+S", flags: { show_home: false }, key: Qt.Key_S,
              mods: Qt.ControlModifier | Qt.ShiftModifier, calls: ["save(true)"] },
            { tag: "editor: Ctrl+Alt+S", flags: { show_home: false }, key: Qt.Key_S,
              mods: Qt.ControlModifier | Qt.AltModifier, calls: ["save(false)"] },
        ]
    }

    function test_keys_in_modal_states(data) {
        const window = open_window()
        for (const key in data.flags)
            TestGlobals.set(AppState, key, data.flags[key])
        if (data.message !== undefined)
            EditorState.error_message = data.message
        invokedSpy.clear()
        verify(press(window, data.key, data.mods, data.text))
        compare(calls(invokedSpy), data.calls)
        for (const name in data.after) {
            const global = name === "error_message" ? EditorState : AppState
            compare(global[name], data.after[name], name)
        }
    }

    function test_escape_leaves_a_running_export_alone() {
        const window = open_window()
        AppState.show_home = false
        AppState.export_dialog_open = true
        ExportState.exporting = true
        ExportState.status_text = "Saved 1920\u00D71080, 48 frames to /tmp/a.mp4"
        verify(press(window, Qt.Key_Escape, Qt.NoModifier))
        compare(AppState.export_dialog_open, true)
        compare(ExportState.exporting, true)
        ExportState.exporting = false
        verify(press(window, Qt.Key_Escape, Qt.NoModifier))
        compare(AppState.export_dialog_open, false)
        compare(ExportState.status_text, "")
    }

    function test_keys_reach_the_window_while_a_dialog_control_has_the_focus() {
        const window = open_window()
        window.visible = true
        AppState.show_home = false
        AppState.canvas_dialog_open = true
        window.requestActivate()
        tryVerify(() => window.active)
        const ratio = findChild(slot(window, "CanvasDialogLayer").item, "ratio_dropdown")
        const focus = findChild(ratio, "focus_scope")
        focus.forceActiveFocus()
        tryCompare(focus, "activeFocus", true)
        invokedSpy.clear()
        keyClick(Qt.Key_Space)
        compare(calls(invokedSpy), [])
        compare(TimelineState.playing, false)
        keyClick(Qt.Key_Escape)
        compare(AppState.canvas_dialog_open, false)
    }

    // The editor's panel that holds `item` (its index in reading order, -1
    // for none) and the name of the control it is the Tab stop of.
    readonly property var panel_names: ["TopBar", "AssetBrowser", "PreviewPlayer", "InspectorPanel",
        "AssistantPanel", "TimelinePanel"]

    function tab_stop_of(item) {
        let control = item
        while (control !== null && control.objectName === "")
            control = control.parent
        let panel = item
        while (panel !== null && !panel_names.includes(panel.objectName))
            panel = panel.parent
        return { panel: panel === null ? -1 : panel_names.indexOf(panel.objectName),
                 name: control === null ? "" : control.objectName }
    }

    function editor_window() {
        const window = open_window()
        window.width = 1600
        window.height = 1000
        window.visible = true
        AppState.show_home = false
        window.requestActivate()
        tryVerify(() => window.active)
        tryCompare(findChild(window, "key_sink"), "activeFocus", true)
        return window
    }

    // Tab presses from the window's own keys until the keys come back to
    // the first stop: each stop met, in order.
    function tab_round(window) {
        const stops = []
        let first = null
        for (let i = 0; i < 200; ++i) {
            keyClick(Qt.Key_Tab)
            const item = window.activeFocusItem
            if (item === first)
                return stops
            if (first === null)
                first = item
            const ring = findChild(item, "focus_ring")
            const stop = tab_stop_of(item)
            stop.item = item
            stop.ringed = ring === null || ring.visible
            stops.push(stop)
        }
        fail("Tab never came back to " + stops[0].name)
    }

    // Tab walks the editor's controls in reading order, panel by panel (the
    // top bar, the library, the inspector with a clip selected, the timeline's
    // toolbar) and round to the first; each shows a ring while it has the keys.
    function test_tab_walks_the_editor_in_reading_order_data() {
        return [
            { tag: "nothing selected", clip: "", panels: [0, 1, 5] },
            { tag: "a clip selected", clip: "10", panels: [0, 1, 3, 5] },
        ]
    }

    function test_tab_walks_the_editor_in_reading_order(data) {
        one_clip_project()
        TimelineState.selected_clip = data.clip
        TimelineState.selected_clips = data.clip === "" ? [] : [data.clip]
        TimelineState.selected_track = data.clip === "" ? "" : "1"
        const window = editor_window()
        const inspector = findChild(window, "InspectorPanel")
        tryVerify(() => (findChild(inspector, "entry") !== null) === (data.clip !== ""))
        const stops = tab_round(window)
        const panels = stops.map(stop => stop.panel).filter((panel, i, all) => i === 0 || all[i - 1] !== panel)
        compare(panels, data.panels)
        const names = stops.map(stop => stop.name)
        for (const name of ["file_button", "export_button", "import_button", "magnet_button", "snap_button",
                            "link_button"])
            verify(names.includes(name), name + " is not in " + names)
        verify(names.indexOf("file_button") < names.indexOf("export_button"))
        verify(names.indexOf("magnet_button") < names.indexOf("snap_button"))
        for (const stop of stops)
            verify(stop.ringed, stop.name + " shows no ring")
        // Shift+Tab goes back the same way.
        const at = names.indexOf("snap_button")
        for (let i = 0; i < at; ++i)
            keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, stops[at].item)
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        compare(window.activeFocusItem, stops[at - 1].item)
    }

    // A control with the keys takes Space and Return; the shortcuts still
    // reach the window, and Escape gives it its keys back.
    function test_a_control_with_the_keys_leaves_the_shortcuts_working() {
        one_clip_project()
        const window = editor_window()
        const stops = tab_round(window)
        const exporting = stops.find(stop => stop.name === "export_button")
        exporting.item.forceActiveFocus()
        invokedSpy.clear()
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(calls(invokedSpy), ["undo()"])
        keyClick(Qt.Key_Space)
        compare(TimelineState.playing, false)
        compare(AppState.export_dialog_open, true)
        AppState.export_dialog_open = false
        exporting.item.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        verify(findChild(window, "key_sink").activeFocus)
        keyClick(Qt.Key_Space)
        compare(TimelineState.playing, true)
    }

    // In a dialog Tab and Shift+Tab go round its own controls, its
    // drop-downs among them, and never to the editor behind it.
    function test_tab_stays_inside_a_dialog_data() {
        return [
            { tag: "Tab", mods: Qt.NoModifier },
            { tag: "Shift+Tab", mods: Qt.ShiftModifier },
        ]
    }

    function test_tab_stays_inside_a_dialog(data) {
        const window = editor_window()
        AppState.export_dialog_open = true
        const layer = slot(window, "ExportDialogLayer")
        tryVerify(() => layer.activeFocus)
        const dropdown = findChild(findChild(layer.item, "resolution_dropdown"), "focus_scope")
        const met = []
        for (let i = 0; i < 30; ++i) {
            keyClick(Qt.Key_Tab, data.mods)
            const item = window.activeFocusItem
            let inside = false
            for (let up = item; up !== null; up = up.parent)
                inside = inside || up === layer
            verify(inside, "Tab reached " + item + " behind the dialog")
            met.push(item)
        }
        verify(met.includes(dropdown), "Tab never reached the drop-down")
        verify(met.indexOf(dropdown) !== met.lastIndexOf(dropdown), "Tab does not go round")
        keyClick(Qt.Key_Escape)
        compare(AppState.export_dialog_open, false)
    }

    // A dialog's amber main button reached by Tab draws its amber ring
    // outside its face, where the face would not hide it.
    function test_a_filled_dialog_button_shows_its_ring_outside_its_face_data() {
        return [
            { tag: "Export", opened: "export_dialog_open", layer: "ExportDialogLayer", button: "ExportStartButton" },
            { tag: "Canvas Done", opened: "canvas_dialog_open", layer: "CanvasDialogLayer", button: "done_button" },
        ]
    }

    function test_a_filled_dialog_button_shows_its_ring_outside_its_face(data) {
        TestGlobals.set(ExportState, "destination", "/home/me/Movies/untitled.mp4")
        const window = editor_window()
        AppState[data.opened] = true
        const layer = slot(window, data.layer)
        tryVerify(() => layer.activeFocus)
        const found = findChild(layer.item, data.button)
        verify(found !== null, data.button)
        const button = found instanceof Loader ? found.item : found
        const inside = item => {
            for (let up = item; up !== null; up = up.parent) {
                if (up === button)
                    return true
            }
            return false
        }
        for (let i = 0; i < 30 && !inside(window.activeFocusItem); ++i)
            keyClick(Qt.Key_Tab)
        verify(inside(window.activeFocusItem), "Tab never reached " + data.button)
        // The ring's stroke lies wholly outside the face, of its own amber.
        const face = findChild(button, "button_face")
        const ring = findChild(window.activeFocusItem, "focus_ring")
        verify(ring !== null && ring.visible, "no ring")
        const outer = ring.mapToItem(face, 0, 0)
        const stroke = ring.border.width
        verify(stroke >= 2)
        verify(outer.x + stroke <= 0 && outer.y + stroke <= 0, "the ring lies on the face at " + outer)
        verify(outer.x + ring.width - stroke >= face.width && outer.y + ring.height - stroke >= face.height,
               "the ring lies on the face")
        verify(Qt.colorEqual(ring.border.color, face.color))
        keyClick(Qt.Key_Escape)
        compare(AppState[data.opened], false)
    }

    function test_keys_without_a_shortcut_pass_on_data() {
        return [
            { tag: "Ctrl+Space", key: Qt.Key_Space, mods: Qt.ControlModifier },
            { tag: "Ctrl+Left", key: Qt.Key_Left, mods: Qt.ControlModifier },
            { tag: "plain x", key: Qt.Key_X, mods: Qt.NoModifier, text: "x" },
            { tag: "Up with nothing selected", key: Qt.Key_Up, mods: Qt.NoModifier },
        ]
    }

    function test_keys_without_a_shortcut_pass_on(data) {
        const window = open_window()
        AppState.show_home = false
        invokedSpy.clear()
        verify(!press(window, data.key, data.mods, data.text))
        compare(invokedSpy.count, 0)
    }

    function one_clip_project(position_x) {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({
            name: "nudge",
            timeline: {
                fps_num: 24, fps_den: 1, canvas_width: 1920, canvas_height: 1080,
                tracks: [{ id: "1", kind: 0, enabled: true, clips: [
                    { id: "10", kind: "solid", start: 0, duration: 48, start_num: 24, start_den: 1,
                      duration_num: 24, duration_den: 1,
                      position_x: position_x === undefined ? 0.5 : position_x, position_y: 0.25,
                      anchor_x: 0.5, anchor_y: 0.5, scale: 1, opacity: 1 }] }]
            }
        }))
    }

    function test_arrows_nudge_the_selected_clip_data() {
        return [
            { tag: "Shift+Right", key: Qt.Key_Right, mods: Qt.ShiftModifier, x: 0.5 + 10 / 1920, y: 0.25 },
            { tag: "Left", key: Qt.Key_Left, mods: Qt.NoModifier, x: 0.5 - 1 / 1920, y: 0.25 },
            { tag: "Shift+Up", key: Qt.Key_Up, mods: Qt.ShiftModifier, x: 0.5, y: 0.25 - 10 / 1080 },
            { tag: "Down", key: Qt.Key_Down, mods: Qt.NoModifier, x: 0.5, y: 0.25 + 1 / 1080 },
        ]
    }

    function test_arrows_nudge_the_selected_clip(data) {
        const window = open_window()
        AppState.show_home = false
        one_clip_project()
        TimelineState.selected_clip = "10"
        const playhead = TimelineState.playhead
        invokedSpy.clear()
        verify(press(window, data.key, data.mods))
        compare(invokedSpy.count, 1)
        const call = invokedSpy.signalArguments[0]
        compare(call[0], "set_transform")
        compare(call[1][0], "10")
        fuzzyCompare(call[1][1], data.x, 1e-6)
        fuzzyCompare(call[1][2], data.y, 1e-6)
        compare(call[1][5], 1)
        compare(call[1][8], playhead)
        compare(TimelineState.playhead, playhead)
    }

    // Presses that come faster than the projection answers each move on
    // from the last one; a projection that shows the clip where no press
    // put it (an undo, another edit) is where the next press starts.
    function test_presses_ahead_of_the_projection_move_on_from_the_last() {
        const window = open_window()
        AppState.show_home = false
        one_clip_project()
        TimelineState.selected_clip = "10"
        TimelineState.selected_clips = ["10"]
        invokedSpy.clear()
        // The canvas pixels right of 0.5 that each set_transform asked for.
        const sent_x = () => invokedSpy.signalArguments.filter(a => a[0] === "set_transform")
            .map(a => Math.round((a[1][1] - 0.5) * 1920 * 1000) / 1000)
        verify(press(window, Qt.Key_Right, Qt.NoModifier))
        verify(press(window, Qt.Key_Right, Qt.ShiftModifier))
        verify(press(window, Qt.Key_Left, Qt.NoModifier))
        compare(sent_x(), [1, 11, 10])
        // The first press answered, the others still on their way.
        one_clip_project(0.5 + 1 / 1920)
        TestGlobals.set(EditorState, "projection_revision", EditorState.projection_revision + 1)
        verify(press(window, Qt.Key_Right, Qt.NoModifier))
        compare(sent_x(), [1, 11, 10, 11])
        one_clip_project(0.5 + 100 / 1920)
        TestGlobals.set(EditorState, "projection_revision", EditorState.projection_revision + 1)
        verify(press(window, Qt.Key_Right, Qt.NoModifier))
        compare(sent_x(), [1, 11, 10, 11, 101])
    }

    function test_a_selection_that_is_not_on_the_canvas_is_not_nudged() {
        const window = open_window()
        AppState.show_home = false
        one_clip_project()
        TimelineState.selected_clip = "99"
        invokedSpy.clear()
        verify(!press(window, Qt.Key_Up, Qt.NoModifier))
        compare(invokedSpy.count, 0)
    }

    function test_the_minimum_size_holds_the_editor_panels() {
        const window = open_window()
        compare([window.minimumWidth, window.minimumHeight], [0, 0])
        AppState.show_home = false
        const layer = slot(window, "EditorLayer").item
        const assistant = findChild(layer, "AssistantPanel").item
        const fit = (w, h) => [Math.min(w, Screen.desktopAvailableWidth), Math.min(h, Screen.desktopAvailableHeight)]
        // 8 px margins, three 350 px panels, three 5 px bars and the
        // preview's least width; the top bar, the assistant's least height
        // (the tallest panel minimum), the timeline bar, the timeline's
        // least (its toolbar, ruler and one lane: 138 px) and the bottom
        // margin. Never more than the screen offers.
        const least = findChild(window, "PreviewPlayer").least_width
        verify(least > 100)
        compare(least, Math.round(least))
        verify(assistant.minimum_height > 114)
        compare([window.minimumWidth, window.minimumHeight],
                fit(1081 + least, 40 + assistant.minimum_height + 5 + 138 + 8))
        // The editor still opens at 1280 wide.
        verify(window.minimumWidth <= 1280)
        AppState.assistant_visible = false
        compare([window.minimumWidth, window.minimumHeight], fit(726 + least, 40 + 114 + 5 + 138 + 8))
        // Panels dragged larger leave the least size as it was.
        window.sizes.timeline_height = 800
        window.sizes.library_width = 800
        compare([window.minimumWidth, window.minimumHeight], fit(726 + least, 40 + 114 + 5 + 138 + 8))
        window.sizes.timeline_height = 400
        window.sizes.library_width = 350
    }

    // The editor's shortcuts, each with the first thing its command changes:
    // a callback of EditorState or TimelineState, or a TimelineState value.
    function test_editor_shortcuts_run_their_commands_data() {
        return [
            { tag: "Ctrl+z undoes", key: Qt.Key_Z, mods: Qt.ControlModifier, calls: ["undo()"] },
            { tag: "Ctrl+Shift+Z redoes", key: Qt.Key_Z, mods: Qt.ControlModifier | Qt.ShiftModifier,
              calls: ["redo()"] },
            { tag: "meta+V pastes at the playhead", key: Qt.Key_V, mods: Qt.MetaModifier, calls: ["paste(12)"] },
            { tag: "Ctrl+C copies the selection", key: Qt.Key_C, mods: Qt.ControlModifier,
              calls: ["copy_selection(10)"] },
            { tag: "Ctrl+D duplicates it", key: Qt.Key_D, mods: Qt.ControlModifier,
              calls: ["duplicate_selection(10)"] },
            { tag: "Ctrl+B splits at the playhead", key: Qt.Key_B, mods: Qt.ControlModifier,
              calls: ["split_at_playhead(10,12)"] },
            { tag: "Delete", key: Qt.Key_Delete, mods: Qt.NoModifier, calls: ["delete_selection(10)"],
              after: { selected_clip: "" } },
            { tag: "Backspace", key: Qt.Key_Backspace, mods: Qt.NoModifier, calls: ["delete_selection(10)"] },
            { tag: "Escape clears the selection", key: Qt.Key_Escape, mods: Qt.NoModifier, calls: [],
              after: { selected_clip: "" } },
            { tag: "Ctrl+L loops", key: Qt.Key_L, mods: Qt.ControlModifier, calls: [], after: { looping: true } },
            { tag: "I marks in", key: Qt.Key_I, mods: Qt.NoModifier, text: "i", calls: [], after: { in_point: 12 } },
            { tag: "O marks out", key: Qt.Key_O, mods: Qt.NoModifier, text: "o", calls: [],
              after: { out_point: 12 } },
            { tag: "M adds a marker", key: Qt.Key_M, mods: Qt.NoModifier, text: "m", calls: [],
              markers: ["add_marker(,12,)"] },
            { tag: "Home", key: Qt.Key_Home, mods: Qt.NoModifier, calls: [], after: { playhead: 0 } },
            { tag: "End", key: Qt.Key_End, mods: Qt.NoModifier, calls: [], after: { playhead: 48 } },
            { tag: "Space plays", key: Qt.Key_Space, mods: Qt.NoModifier, text: " ", calls: [],
              after: { playing: true } },
            { tag: "L shuttles forward", key: Qt.Key_L, mods: Qt.NoModifier, text: "l", calls: [],
              after: { playing: true, shuttle_rate: 1 } },
            { tag: "Shift+J shuttles backward", key: Qt.Key_J, mods: Qt.ShiftModifier, text: "J", calls: [],
              after: { playing: true, shuttle_rate: -1 } },
        ]
    }

    function test_editor_shortcuts_run_their_commands(data) {
        const window = open_window()
        AppState.show_home = false
        one_clip_project()
        TimelineState.selected_clip = "10"
        TimelineState.selected_clips = ["10"]
        TimelineState.selected_track = "1"
        TimelineState.playhead = 12
        invokedSpy.clear()
        timelineSpy.clear()
        verify(press(window, data.key, data.mods, data.text))
        compare(calls(invokedSpy).filter(c => !c.startsWith("seek(")), data.calls)
        if (data.markers !== undefined)
            compare(calls(timelineSpy), data.markers)
        for (const name in data.after)
            compare(TimelineState[name], data.after[name], name)
    }

    // While the player shows a source, M marks nothing on the timeline,
    // Ctrl+B cuts nothing there and Ctrl+V pastes nothing, at a playhead the
    // player does not show; the keys are still the window's. The toolbar's
    // Marker and Split buttons and the clip menu's Paste are the timeline's
    // own and still act at its playhead.
    function test_timeline_keys_over_a_source_leave_the_timeline_data() {
        return [
            { tag: "M adds no marker", key: Qt.Key_M, mods: Qt.NoModifier, text: "m", spy: timelineSpy,
              button: () => EditorCommands.add_marker(), call: "add_marker(,12,)" },
            { tag: "Ctrl+B splits nothing", key: Qt.Key_B, mods: Qt.ControlModifier, spy: invokedSpy,
              button: () => EditorCommands.split(), call: "split_at_playhead(10,12)" },
            { tag: "Ctrl+V pastes nothing", key: Qt.Key_V, mods: Qt.ControlModifier, spy: invokedSpy,
              button: () => EditorCommands.paste(), call: "paste(12)" },
        ]
    }

    function test_timeline_keys_over_a_source_leave_the_timeline(data) {
        const window = open_window()
        AppState.show_home = false
        one_clip_project()
        TimelineState.selected_clip = "10"
        TimelineState.selected_clips = ["10"]
        TimelineState.selected_track = "1"
        TimelineState.playhead = 12
        PreviewState.source_shown = true
        data.spy.clear()
        verify(press(window, data.key, data.mods, data.text))
        compare(calls(data.spy).filter(c => !c.startsWith("seek(")), [])
        data.button()
        compare(calls(data.spy).filter(c => !c.startsWith("seek(")), [data.call])
    }

    function test_alt_x_clears_the_marks() {
        const window = open_window()
        AppState.show_home = false
        TimelineState.in_point = 4
        TimelineState.out_point = 9
        verify(press(window, Qt.Key_X, Qt.AltModifier, "x"))
        compare([TimelineState.in_point, TimelineState.out_point], [-1, -1])
    }

    function test_arrows_without_a_selection_data() {
        return [
            { tag: "Left steps back", key: Qt.Key_Left, accepted: true, playhead: 11 },
            { tag: "Right steps on", key: Qt.Key_Right, accepted: true, playhead: 13 },
            { tag: "Up is passed on", key: Qt.Key_Up, accepted: false, playhead: 12 },
            { tag: "Down is passed on", key: Qt.Key_Down, accepted: false, playhead: 12 },
        ]
    }

    function test_arrows_without_a_selection(data) {
        const window = open_window()
        AppState.show_home = false
        one_clip_project()
        TimelineState.playhead = 12
        compare(press(window, data.key, Qt.NoModifier), data.accepted)
        compare(TimelineState.playhead, data.playhead)
    }

    function test_a_new_project_stops_playback_and_rewinds() {
        const window = open_window()
        one_clip_project()
        TimelineState.playing = true
        TimelineState.playhead = 30
        TimelineState.in_point = 4
        TimelineState.out_point = 20
        TimelineState.selected_clip = "10"
        TimelineState.selected_clips = ["10"]
        TestGlobals.set(EditorState, "session_generation", EditorState.session_generation + 1)
        compare(TimelineState.playing, false)
        compare([TimelineState.selected_clip, TimelineState.selected_clips], ["", []])
        compare([TimelineState.in_point, TimelineState.out_point], [-1, -1])
        compare(TimelineState.playhead, 0)
    }

    function test_the_playback_timer_follows_the_playing_flag() {
        const window = open_window()
        const timer = findChild(window, "playback_timer")
        compare(timer.interval, 8)
        verify(!timer.running)
        TimelineState.playing = true
        verify(timer.running)
        TimelineState.playing = false
        verify(!timer.running)
        TimelineState.playing = true
        verify(timer.running)
    }

    function test_the_playback_tick_moves_the_playhead() {
        const window = open_window()
        AppState.show_home = false
        one_clip_project()
        TimelineState.playhead = 5
        TimelineState.shuttle_rate = 1
        EditorCommands.play()
        // Without a playback clock the tick reaches frame 0 and rests there.
        tryCompare(TimelineState, "playhead", 0)
    }
}
