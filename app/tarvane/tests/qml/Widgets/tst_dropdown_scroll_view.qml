import QtQuick
import QtTest
import Tarvane

TestCase {
    id: testCase

    name: "DropdownScrollView"
    width: 300
    height: 300
    visible: true
    when: windowShown

    Component {
        id: viewComponent

        DropdownScrollView {
            width: 200
            height: 248
            content_height: 368
        }
    }

    function open_view(props) {
        const view = createTemporaryObject(viewComponent, testCase, props)
        verify(view !== null)
        return view
    }

    function bar(view) {
        return findChild(view, "vertical_bar")
    }

    function test_no_bar_while_the_content_fits() {
        const view = open_view({ content_height: 248 })
        compare(view.maximum, 0)
        compare(findChild(view, "vertical_bar").visible, false)
    }

    function test_arrows_stop_at_the_ends() {
        const view = open_view()
        compare(view.maximum, 120)
        const b = bar(view)
        mouseMove(b, 7, 100)
        const up = findChild(b, "up_button")
        const down = findChild(b, "down_button")
        compare(up.opacity, 1)
        mouseClick(up, 4, 3)
        compare(view.offset_y, 0)
        for (let i = 0; i < 13; ++i)
            mouseClick(down, 4, 3)
        compare(view.offset_y, -120)
        mouseClick(up, 4, 3)
        compare(view.offset_y, -110)
    }

    function test_drag_past_the_end_stops_at_the_maximum() {
        const view = open_view()
        const b = bar(view)
        mousePress(b, 7, 40)
        mouseMove(b, 7, 400)
        compare(view.offset_y, -120)
        mouseMove(b, 7, -400)
        compare(view.offset_y, 0)
        mouseRelease(b, 7, -400)
    }

    function test_the_wheel_on_the_bar_scrolls_within_the_range() {
        const view = open_view()
        const b = bar(view)
        mouseWheel(b, 7, 100, 0, -120)  // one notch: one 40 px row
        compare(view.offset_y, -40)
        mouseWheel(b, 7, 100, 0, -720)
        compare(view.offset_y, -120)
        mouseWheel(b, 7, 100, 0, 720)
        compare(view.offset_y, 0)
    }
}
