import QtQuick
import QtTest
import Tarvane
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "FadingScrollView"
    width: 300
    height: 300
    visible: true
    when: windowShown

    Rectangle {
        id: stage

        width: 300
        height: 300
        color: "#12161F"
    }

    Component {
        id: viewComponent

        FadingScrollView {
            id: view

            width: 200
            height: 200
            content_width: 200
            content_height: 200

            Column {
                Repeater {
                    objectName: "rows"
                    model: 20

                    Rectangle {
                        required property int index

                        objectName: "row" + index
                        width: 200
                        height: 40
                        color: index % 2 ? "#1E2430" : "#2A3142"
                        // A row dimmed by a binding of its own.
                        opacity: index === 12 ? 0.5 : 1

                        Text {
                            objectName: "caption"
                            text: "Row " + parent.index
                        }
                    }
                }
            }
        }
    }

    function open_view(props) {
        const view = createTemporaryObject(viewComponent, stage, props)
        verify(view !== null)
        return view
    }

    function bar_of(view, name) {
        const bar = findChild(view, name)
        return bar.visible ? bar : null
    }

    function test_bars_exist_while_the_content_overflows_data() {
        return [
            { tag: "as high as the view: no bar", w: 200, h: 200, vertical: false, horizontal: false },
            { tag: "one pixel higher", w: 200, h: 201, vertical: true, horizontal: false },
            { tag: "wider too: both bars and the corner", w: 260, h: 400, vertical: true, horizontal: true },
        ]
    }

    function test_bars_exist_while_the_content_overflows(data) {
        const view = open_view({ content_width: data.w, content_height: data.h })
        compare(bar_of(view, "vertical_bar") !== null, data.vertical)
        compare(bar_of(view, "horizontal_bar") !== null, data.horizontal)
        compare(findChild(view, "corner").visible, data.vertical && data.horizontal)
        if (data.vertical)
            compare(findChild(view, "vertical_bar").height, data.horizontal ? 190 : 200)
    }

    function test_the_bar_and_the_content_scroll_together() {
        const view = open_view({ content_height: 800 })
        const bar = bar_of(view, "vertical_bar")
        view.flickable.contentY = 300
        compare(bar.offset, -300)
        compare(view.viewport_y, -300)
        // Dragging the thumb by d moves the content by d × maximum / travel.
        const thumb_middle = bar.thumb_position + bar.thumb_length / 2
        mousePress(bar, 5, thumb_middle)
        mouseMove(bar, 5, thumb_middle + 15)
        compare(view.flickable.contentY, 300 + 15 * 600 / 150)
        mouseRelease(bar, 5, thumb_middle + 15)
    }

    function test_bars_fade_out_after_the_last_scroll() {
        const view = open_view({ content_height: 800 })
        view.flickable.contentY = 100
        verify(view.recently_scrolled)
        tryCompare(view, "bar_opacity", 1)
        Screenshots.save(stage, "Widgets/fading_scroll_view_scrolled")
        tryCompare(view, "bar_opacity", 0, 3000)
        verify(!view.recently_scrolled)
        // Pointing at a faded bar shows it again.
        mouseMove(bar_of(view, "vertical_bar"), 5, 100)
        tryCompare(view, "bar_opacity", 1)
    }

    // A notch (120 eighths of a degree) scrolls three 20 px lines; a high
    // resolution wheel's half notch half of that; the content stops at its
    // ends.
    function test_the_wheel_scrolls_three_lines_a_notch_data() {
        return [
            { tag: "one notch down", size: [200, 800], turns: [[0, -120]], at: [0, 60] },
            { tag: "down and back up", size: [200, 800], turns: [[0, -120], [0, -120], [0, 120]], at: [0, 60] },
            { tag: "half a notch", size: [200, 800], turns: [[0, -60]], at: [0, 30] },
            { tag: "ten notches stop at the end", size: [200, 800], turns: Array(10).fill([0, -120]), at: [0, 600] },
            { tag: "up at the top", size: [200, 800], turns: [[0, 120]], at: [0, 0] },
            { tag: "sideways", size: [800, 200], turns: [[-120, 0]], at: [60, 0] },
            { tag: "both ways", size: [800, 800], turns: [[-120, -240]], at: [60, 120] },
        ]
    }

    function test_the_wheel_scrolls_three_lines_a_notch(data) {
        const view = open_view({ content_width: data.size[0], content_height: data.size[1] })
        for (const [dx, dy] of data.turns)
            mouseWheel(view, 100, 100, dx, dy)
        compare([view.flickable.contentX, view.flickable.contentY], data.at)
        compare(view.viewport_y, -data.at[1])
    }

    // A view whose content fits leaves the wheel to the view around it, as
    // the text inspector's preset strip does inside its body.
    function test_a_view_that_fits_leaves_the_wheel_to_the_outer_view() {
        const outer = createTemporaryObject(nestedComponent, stage)
        const inner = findChild(outer, "inner")
        mouseWheel(inner, 100, 20, 0, -120)
        compare(inner.flickable.contentY, 0)
        compare(outer.flickable.contentY, 60)
        // Sideways the inner strip (still in view) overflows and takes the turn.
        mouseWheel(inner, 100, 20, -120, 0)
        compare(inner.flickable.contentX, 60)
        compare(outer.flickable.contentX, 0)
    }

    Component {
        id: nestedComponent

        FadingScrollView {
            width: 200
            height: 200
            content_height: 800

            FadingScrollView {
                objectName: "inner"
                y: 100
                width: 200
                height: 40
                content_width: 600
                content_height: 40
            }
        }
    }

    function test_a_held_bar_stays_after_the_content_shrinks() {
        const view = open_view({ content_height: 800 })
        const bar = bar_of(view, "vertical_bar")
        mousePress(bar, 5, 10)
        view.content_height = 100
        verify(bar_of(view, "vertical_bar") !== null)
        compare(bar.max_offset, 0)
        mouseMove(bar, 5, 150)
        compare(view.flickable.contentY, 0)
        mouseRelease(bar, 5, 150)
        verify(bar_of(view, "vertical_bar") !== null)  // still pointed at
        // The pointer slides off the bar onto the content.
        mouseMove(bar, 5, 160)
        mouseMove(view, 100, 160)
        tryVerify(() => bar_of(view, "vertical_bar") === null)
    }

    // A row scrolled wholly out of the view is transparent, its caption with
    // it (assistive technology hears they are not showing), and has its own
    // opacity back, binding and all, once any of it is in sight again.
    function test_rows_scrolled_out_are_transparent_until_they_are_back() {
        const view = open_view({ content_height: 800 })
        const row = n => findChild(view, "row" + n)
        const shown = n => [row(n).opacity, findChild(row(n), "caption").opacity]
        tryCompare(row(12), "opacity", 0)
        compare(shown(0), [1, 1])
        compare(shown(4), [1, 1])
        compare(shown(5), [0, 0])
        compare(shown(12), [0, 0])

        // Scrolled by 470: rows 11 to 16 are in sight, row 11 by its last
        // 10 px, under its caption.
        view.scroll_to_y(470)
        tryCompare(row(12), "opacity", 0.5)
        compare(shown(11), [1, 0])
        compare(shown(16), [1, 1])
        compare(shown(10), [0, 0])
        compare(shown(0), [0, 0])
        compare(shown(17), [0, 0])

        // Rows destroyed while scrolled out leave nothing stuck: rows made
        // again are found out of sight as before.
        const rows = findChild(view, "rows")
        rows.model = 4
        view.scroll_to_y(0)
        tryVerify(() => row(5) === null)
        wait(50)
        rows.model = 20
        tryCompare(row(12), "opacity", 0)
        compare(shown(3), [1, 1])
        compare(shown(5), [0, 0])
    }
}
