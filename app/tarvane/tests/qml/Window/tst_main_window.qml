import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals

TestCase {
    id: testCase
    name: "MainWindow"

    Component {
        id: windowComponent
        MainWindow {}
    }

    function test_globals_reach_the_window() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window !== null)
        compare(window.title, "Tarvane")
        compare(EditorState.project_dirty, false)
    }

    SignalSpy {
        id: invokedSpy
        target: EditorState
        signalName: "invoked"
    }

    function test_a_command_callback_reports_its_invocation() {
        invokedSpy.clear()
        EditorState.undo()
        compare(invokedSpy.count, 1)
        compare(invokedSpy.signalArguments[0][0], "undo")
    }
}
