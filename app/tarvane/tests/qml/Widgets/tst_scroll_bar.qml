import QtQuick
import QtTest
import Tarvane
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "ScrollBar"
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
        id: barComponent

        ScrollBar {
            width: 10
            height: 200
        }
    }

    function open_bar(props) {
        const bar = createTemporaryObject(barComponent, stage, props)
        verify(bar !== null)
        return bar
    }

    function thumb(bar) {
        const item = findChild(bar, "thumb")
        verify(item !== null)
        return item
    }

    function test_thumb_geometry_data() {
        return [
            { tag: "content fits: the thumb fills the track", content: 150, page: 200, track: 200, offset: 0,
              length: 200, position: 0 },
            { tag: "half the content visible", content: 400, page: 200, track: 200, offset: 0,
              length: 100, position: 0 },
            { tag: "scrolled half way", content: 400, page: 200, track: 200, offset: -100,
              length: 100, position: 50 },
            { tag: "scrolled to the end", content: 400, page: 200, track: 200, offset: -200,
              length: 100, position: 100 },
            { tag: "very long content: the smallest thumb", content: 100000, page: 200, track: 200, offset: 0,
              length: 24, position: 0 },
            { tag: "a track shorter than the smallest thumb", content: 100000, page: 200, track: 16, offset: 0,
              length: 16, position: 0 },
        ]
    }

    function test_thumb_geometry(data) {
        const bar = open_bar({ content_length: data.content, visible_length: data.page, height: data.track,
                               offset: data.offset })
        compare(bar.thumb_length, data.length)
        compare(thumb(bar).height, data.length)
        compare(thumb(bar).y, data.position)
        compare(thumb(bar).x, 2)
        compare(thumb(bar).width, 6)
    }

    function test_press_beside_the_thumb_centres_it_data() {
        return [
            // content 400 in 200: thumb 100 long, travel 100, max_offset 200.
            { tag: "below the thumb", y: 150, offset: -200 },
            { tag: "near the end: not beyond", y: 199, offset: -200 },
            { tag: "a little below", y: 120, offset: -140 },
        ]
    }

    function test_press_beside_the_thumb_centres_it(data) {
        const bar = open_bar({ content_length: 400, visible_length: 200 })
        mousePress(bar, 5, data.y)
        compare(bar.offset, data.offset)
        // A drag continues from the new position.
        mouseMove(bar, 5, data.y - 10)
        compare(bar.offset, Math.min(data.offset + 20, 0))
        mouseRelease(bar, 5, data.y - 10)
    }

    function test_drag_holds_the_view_at_the_ends() {
        const bar = open_bar({ content_length: 400, visible_length: 200 })
        mousePress(bar, 5, 50)
        compare(bar.offset, 0)  // on the thumb: no jump
        mouseMove(bar, 5, 90)
        compare(bar.offset, -80)
        mouseMove(bar, 5, 400)
        compare(bar.offset, -200)
        mouseMove(bar, 5, -300)
        compare(bar.offset, 0)
        mouseRelease(bar, 5, -300)
        compare(bar.offset, 0)
    }

    function test_content_that_fits_never_scrolls() {
        const bar = open_bar({ content_length: 100, visible_length: 200 })
        compare(bar.max_offset, 0)
        mousePress(bar, 5, 150)
        mouseMove(bar, 5, 10)
        mouseRelease(bar, 5, 10)
        compare(bar.offset, 0)
    }

    function test_hover_thickens_and_colours_the_thumb() {
        const bar = open_bar({ content_length: 400, visible_length: 200 })
        compare(thumb(bar).color, Qt.color("#E65C6578"))
        mouseMove(bar, 5, 150)  // over the bar, beside the thumb
        tryCompare(thumb(bar), "width", 8)
        compare(thumb(bar).x, 1)
        compare(bar.over_thumb, false)
        mouseMove(bar, 5, 50)
        tryCompare(thumb(bar), "color", Qt.color("#748099"))
        mousePress(bar, 5, 50)
        tryCompare(thumb(bar), "color", Qt.color("#9AA3B5"))
        Screenshots.save(stage, "Widgets/scroll_bar_pressed")
        mouseRelease(bar, 5, 50)
        mouseMove(stage, 200, 150)
        tryCompare(thumb(bar), "width", 6)
    }

    function test_horizontal_bar_runs_along_x() {
        const bar = open_bar({ horizontal: true, width: 200, height: 10, content_length: 800, visible_length: 200,
                               offset: -300 })
        compare(thumb(bar).width, 50)
        compare(thumb(bar).x, 75)
        compare(thumb(bar).y, 2)
        mousePress(bar, 100, 5)
        mouseMove(bar, 110, 5)
        compare(bar.offset, -340)
        mouseRelease(bar, 110, 5)
    }
}
