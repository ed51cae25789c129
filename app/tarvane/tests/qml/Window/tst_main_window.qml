import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals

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
        AppState.menu_bar_enabled = false
        AppState.drag_active = false
        AppState.drag_over_timeline = false
        AppState.export_dialog_open = false
        AppState.canvas_dialog_open = false
        AppState.settings_dialog_open = false
        AppState.relink_dialog_open = false
        AppState.remove_media_dialog_open = false
        AppState.assistant_visible = true
        EditorState.error_message = ""
        EditorState.missing_media_count = 0
        PreviewState.override_active = false
        PreviewState.override_commit_pending = false
    }

    function init() {
        reset_globals()
        invokedSpy.clear()
        chromeSpy.clear()
        assistantSpy.clear()
    }

    function open_window() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window !== null)
        return window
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
        compare(window.width, 1280)
        compare(window.height, 800)
        compare(String(window.color), "#12161f")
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
            AppState[key] = data.flags[key]
        if (data.message !== undefined)
            EditorState.error_message = data.message
        compare(active_layers(window), data.layers)
    }

    function test_later_layers_are_drawn_above_earlier_ones() {
        const window = open_window()
        const order = layer_names.slice(1).map(name => slot(window, name))
        const content = window.contentItem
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
        compare(window.contentItem.height, window.height)
        AppState.menu_bar_enabled = true
        const bar = slot(window, "MenuBarLayer")
        verify(bar.height >= 40)
        tryCompare(window.contentItem, "height", window.height - bar.height)
        compare(slot(window, "StartScreenLayer").height, window.contentItem.height)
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

    function test_a_new_project_shows_the_editor_and_resets_the_view() {
        // The value the window starts with is no change.
        EditorState.session_generation += 1
        const window = open_window()
        compare(AppState.show_home, true)
        PreviewState.viewer_zoom = 2.5
        PreviewState.viewer_pan_x = 40
        PreviewState.viewer_pan_y = -12
        EditorState.missing_media_count = 2
        EditorState.session_generation += 1
        compare(AppState.show_home, false)
        compare(active_layers(window), ["EditorLayer", "RelinkDialogLayer"])
        compare([PreviewState.viewer_zoom, PreviewState.viewer_pan_x, PreviewState.viewer_pan_y], [1, 0, 0])
        compare(assistantSpy.count, 1)
        compare(assistantSpy.signalArguments[0][0], "reset_conversation")
        compare(chromeSpy.count, 1)
        compare(chromeSpy.signalArguments[0][1], [true])

        EditorState.missing_media_count = 0
        EditorState.session_generation += 1
        compare(AppState.relink_dialog_open, false)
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
        EditorState.projection_revision += 1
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

    function test_the_key_scope_has_the_focus_and_gets_it_back() {
        const window = open_window()
        window.visible = true
        const scope = findChild(window, "key_scope")
        tryCompare(scope, "activeFocus", true)
        createTemporaryObject(focusTaker, window.contentItem).forceActiveFocus()
        verify(!scope.activeFocus)
        AppState.interaction_count += 1
        verify(scope.activeFocus)
    }
}
