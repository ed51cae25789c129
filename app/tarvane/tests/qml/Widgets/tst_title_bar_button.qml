import QtQuick
import QtQuick.Layouts
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "TitleBarButton"
    width: 400
    height: 100
    visible: true
    when: windowShown

    Rectangle {
        id: stage

        width: 400
        height: 100
        color: "#12161F"
    }

    Component {
        id: rowComponent

        RowLayout {
            width: 400
            height: 40
            spacing: 0

            TitleBarButton {
                objectName: "minimize"
                Layout.fillWidth: true
                Layout.fillHeight: true
                glyph: "\u2500"
            }

            TitleBarButton {
                objectName: "maximize"
                Layout.fillHeight: true
                shape: WindowChrome.maximized ? "restore" : "maximize"
            }

            TitleBarButton {
                objectName: "close"
                Layout.fillHeight: true
                glyph: "\u2715"
                is_close: true
            }
        }
    }

    SignalSpy {
        id: clickSpy

        signalName: "clicked"
    }

    function open_row() {
        const row = createTemporaryObject(rowComponent, stage)
        verify(row !== null)
        return row
    }

    function test_hover_colours_data() {
        return [
            { tag: "minimize", name: "minimize", face: "#14FFFFFF" },
            { tag: "maximize", name: "maximize", face: "#14FFFFFF" },
            { tag: "close", name: "close", face: "#E81123" },
        ]
    }

    function test_hover_colours(data) {
        const button = findChild(open_row(), data.name)
        const glyph = findChild(button, "glyph")
        compare(button.color, Qt.color("transparent"))
        compare(glyph.color, Qt.color("#9AA3B5"))
        compare(glyph.font.pixelSize, 12)
        compare(glyph.font.weight, 500)
        mouseMove(button, 22, 20)
        compare(button.color, Qt.color(data.face))
        compare(glyph.color, Qt.color("#EEF0F4"))
        Screenshots.save(stage, "Widgets/title_bar_button_hover_" + data.name)
        mouseMove(stage, 10, 90)
        compare(button.color, Qt.color("transparent"))
    }

    // A click that puts the button under the still pointer (a close from
    // the maximised editor shows the start screen, whose ✕ lies where the
    // editor's was) and a window that then moves away from the pointer (the
    // restored start screen): the window is told the pointer left, and the
    // face goes out.
    function test_the_face_goes_out_when_the_pointer_leaves_the_window() {
        const shown = createTemporaryQmlObject(
            "import QtQuick; Item { anchors.fill: parent; property alias screen: screen; "
            + "MouseArea { anchors.fill: parent; onClicked: screen.visible = true } "
            + "Item { id: screen; anchors.fill: parent } }", stage)
        const close = findChild(createTemporaryObject(rowComponent, shown.screen), "close")
        waitForRendering(close)
        const at = close.mapToItem(stage, 22, 20)
        shown.screen.visible = false
        TestGlobals.place_pointer(stage, at.x, at.y)
        wait(0)
        mouseMove(stage, at.x, at.y)
        mouseClick(stage, at.x, at.y)
        verify(shown.screen.visible)
        TestGlobals.pointer_left_window(close)
        waitForRendering(close)
        compare(close.color, Qt.color("transparent"))
        compare(findChild(close, "glyph").color, Qt.color("#9AA3B5"))
    }

    function test_a_layout_never_stretches_the_button() {
        const row = open_row()
        for (const name of ["minimize", "maximize", "close"]) {
            compare(findChild(row, name).width, 44, name)
            compare(findChild(row, name).height, 40, name)
        }
    }

    // Whether the pixel at (x, y) of a grab is drawn in the glyph's ink
    // rather than the dark stage.
    function inked(image, x, y) {
        const c = image.pixel(x, y)
        return c.r + c.g + c.b > 1.2
    }

    // The pixels of the button's 10 px glyph box that carry ink, as "x,y".
    function ink_of(button) {
        const image = grabImage(button)
        let out = []
        for (let y = 15; y < 25; ++y) {
            for (let x = 17; x < 27; ++x) {
                if (inked(image, x, y))
                    out.push(x + "," + y)
            }
        }
        return out
    }

    function test_maximized_swaps_the_glyph_in_place() {
        TestGlobals.set(WindowChrome, "maximized", false)
        const button = findChild(open_row(), "maximize")
        compare(button.shape, "maximize")
        compare(findChild(button, "glyph").text, "")
        // The button reads out what it does, in words.
        compare(AccessibilityProbe.role(button), Accessible.Button)
        compare(AccessibilityProbe.text(button, "name"), "Maximize")
        waitForRendering(button)
        const square = ink_of(button)
        TestGlobals.set(WindowChrome, "maximized", true)
        compare(button.shape, "restore")
        compare(AccessibilityProbe.text(button, "name"), "Restore")
        waitForRendering(button)
        const restore = ink_of(button)
        TestGlobals.set(WindowChrome, "maximized", false)

        // At 100 % the two are told apart: the single square has a whole
        // left edge and an empty inside; the restore sign's front window
        // starts 2 px lower, and the window behind shows above it.
        verify(square.length >= 30, square.length)
        verify(restore.length >= 30, restore.length)
        for (const p of ["17,15", "17,16", "21,15", "26,20"])
            verify(square.includes(p), "square " + p)
        for (const p of ["21,17", "19,16"])
            verify(!square.includes(p), "square " + p)
        for (const p of ["17,17", "21,17", "19,16", "26,15"])
            verify(restore.includes(p), "restore " + p)
        for (const p of ["17,15", "17,16"])
            verify(!restore.includes(p), "restore " + p)
    }

    function test_an_empty_glyph_still_clicks() {
        const button = findChild(open_row(), "minimize")
        button.glyph = ""
        clickSpy.target = button
        clickSpy.clear()
        mouseMove(button, 22, 20)
        compare(button.color, Qt.color("#14FFFFFF"))
        mouseClick(button, 22, 20)
        compare(clickSpy.count, 1)
        mouseClick(button, 22, 20, Qt.RightButton)
        compare(clickSpy.count, 1)
    }

    // Each window button is a push button named for its command; its press
    // action, listed once, is a click.
    function test_assistive_technology_presses_the_buttons_data() {
        return [
            { tag: "minimize", name: "Minimize" },
            { tag: "maximize", name: "Maximize" },
            { tag: "close", name: "Close" },
        ]
    }

    function test_assistive_technology_presses_the_buttons(data) {
        TestGlobals.set(WindowChrome, "maximized", false)
        const button = findChild(open_row(), data.tag)
        compare(AccessibilityProbe.role(button), Accessible.Button)
        compare(AccessibilityProbe.text(button, "name"), data.name)
        compare(AccessibilityProbe.actions(button).filter(a => a === "Press"), ["Press"])
        clickSpy.target = button
        clickSpy.clear()
        AccessibilityProbe.act(button, "Press")
        compare(clickSpy.count, 1)
    }
}
