import QtQuick
import QtTest
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

// What the application owns, QML reads but cannot assign; what the user
// interface writes stays writable.
TestCase {
    name: "AppOwnedState"

    function test_application_owned_data() {
        return [
            { tag: "EditorState.can_undo", global: EditorState, name: "can_undo", value: true },
            { tag: "EditorState.project_title", global: EditorState, name: "project_title", value: "trip.tarvane" },
            { tag: "EditorState.projection_revision", global: EditorState, name: "projection_revision", value: 4 },
            { tag: "EditorState.session_generation", global: EditorState, name: "session_generation", value: 2 },
            { tag: "AssistantState.running", global: AssistantState, name: "running", value: true },
            { tag: "AssistantState.plan_edits", global: AssistantState, name: "plan_edits", value: ["Trim clip 3"] },
            { tag: "AppState.menu_bar_enabled", global: AppState, name: "menu_bar_enabled", value: true },
            { tag: "ExportState.destination", global: ExportState, name: "destination", value: "/tmp/out.mp4" },
            { tag: "InspectorState.font_families", global: InspectorState, name: "font_families", value: ["Sans"] },
            { tag: "StripState.strip_revision", global: StripState, name: "strip_revision", value: 9 },
            { tag: "WindowChrome.maximized", global: WindowChrome, name: "maximized", value: true },
        ]
    }

    function test_application_owned(data) {
        const before = data.global[data.name]
        let refused = false
        try {
            data.global[data.name] = data.value
        } catch (e) {
            refused = true
        }
        verify(refused)
        compare(data.global[data.name], before)
        // The setter the tests use is not part of the global's QML face.
        compare(typeof data.global["tv_set_" + data.name], "undefined")
        verify(TestGlobals.set(data.global, data.name, data.value))
        compare(data.global[data.name], data.value)
        verify(TestGlobals.set(data.global, data.name, before))
    }

    function test_project_is_application_owned() {
        const renamed = UiRecords.modified(EditorState.project, { name: "trip" })
        let refused = false
        try {
            EditorState.project = renamed
        } catch (e) {
            refused = true
        }
        verify(refused)
        verify(TestGlobals.set(EditorState, "project", renamed))
        compare(EditorState.project.name, "trip")
        verify(TestGlobals.set(EditorState, "project", UiRecords.modified(renamed, { name: "" })))
    }

    function test_ui_written_data() {
        return [
            { tag: "AppState.show_home", global: AppState, name: "show_home", value: false },
            { tag: "AppState.export_dialog_open", global: AppState, name: "export_dialog_open", value: true },
            { tag: "AssistantState.plan_undoable", global: AssistantState, name: "plan_undoable", value: true },
            { tag: "EditorState.error_message", global: EditorState, name: "error_message", value: "x" },
            { tag: "ExportState.progress", global: ExportState, name: "progress", value: 0.5 },
            { tag: "TimelineState.playhead", global: TimelineState, name: "playhead", value: 12 },
            { tag: "PreviewState.viewer_zoom", global: PreviewState, name: "viewer_zoom", value: 2 },
        ]
    }

    function test_ui_written(data) {
        const before = data.global[data.name]
        data.global[data.name] = data.value
        compare(data.global[data.name], data.value)
        data.global[data.name] = before
    }
}
