import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

TestCase {
    id: testCase
    name: "TimelineOverlay"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Component {
        id: itemComponent
        TimelineOverlayItem {}
    }

    Component {
        id: listComponent
        TimelineOverlayList {
            width: 500
        }
    }

    Component {
        id: chipComponent
        TimelineMiniButton {}
    }

    Component {
        id: underComponent
        // Stands for what lies below a box: a clip and its keyframe marks.
        MouseArea {
            property int presses: 0
            width: 600
            height: 200
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onPressed: presses += 1
        }
    }

    SignalSpy {
        id: effectsSpy
        target: EffectsState
        signalName: "invoked"
    }


    // The spy's invocations as [name, arguments] pairs.
    function calls(spy) {
        const out = []
        for (let i = 0; i < spy.count; ++i)
            out.push([spy.signalArguments[i][0], spy.signalArguments[i][1]])
        return out
    }
    function transition(fields) {
        return UiRecords.make_track({transitions: [Object.assign(
            {name: "Crossfade", clip: "12", transition_id: "crossfade", cut_tick: 100,
             duration: 30}, fields || {})]}).transitions[0]
    }

    function init() {
        TimelineState.zoom = 2
        effectsSpy.clear()
    }

    function makeItem(fields) {
        const item = createTemporaryObject(itemComponent, testCase, {row: transition(fields)})
        verify(item !== null)
        return item
    }

    function test_the_box_is_centred_on_the_junction_data() {
        return [
            {tag: "30 frames at 2 px", duration: 30, scale: 2, x: 170, width: 60},
            {tag: "short ones stay 18 wide", duration: 3, scale: 0.1, x: 10 - 9, width: 18},
            {tag: "0 frames", duration: 0, scale: 2, x: 200 - 9, width: 18}
        ]
    }

    function test_the_box_is_centred_on_the_junction(data) {
        TimelineState.zoom = data.scale
        const item = makeItem({duration: data.duration})
        compare(item.x, data.x)
        compare(item.width, data.width)
        fuzzyCompare(item.y, 10.45, 1e-6)
        fuzzyCompare(item.height, 34.1, 1e-6)
        const handle = findChild(item, "duration_handle")
        compare([handle.x, handle.width], [data.width - 7, 7])
        const remove = findChild(item, "remove_button")
        compare([remove.x, remove.y, remove.width, remove.height], [data.width - 14, 1, 13, 13])
    }

    function test_dragging_the_handle_proposes_a_length_data() {
        return [
            {tag: "10 px right", dx: 10, sent: 40, width: 80},
            {tag: "3 px right", dx: 3, sent: 33, width: 66},
            {tag: "2.5 px rounds away from zero", dx: 2.5, sent: 33, width: 66},
            {tag: "far left stops at 1 frame", dx: -300, sent: 1, width: 18},
            {tag: "away and back sends nothing", dx: 0, sent: null, width: 60}
        ]
    }

    function test_dragging_the_handle_proposes_a_length(data) {
        const item = makeItem()
        // The handle moves while the box resizes: the pointer is given in
        // the test's own, fixed coordinates.
        const at = findChild(item, "duration_handle").mapToItem(testCase, 3, 20)
        mousePress(testCase, at.x, at.y)
        verify(item.dragging)
        mouseMove(testCase, at.x + 40, at.y, -1, Qt.LeftButton)
        mouseMove(testCase, at.x + data.dx, at.y, -1, Qt.LeftButton)
        compare(item.width, data.width)
        compare(item.x, 200 - data.width / 2)
        mouseRelease(testCase, at.x + data.dx, at.y)
        verify(!item.dragging)
        if (data.sent === null)
            compare(effectsSpy.count, 0)
        else
            compare(calls(effectsSpy), [["set_transition_duration", ["12", data.sent]]])
        // The box shows the published length until the application answers.
        compare(item.width, 60)
    }

    // At 0.1 px a frame a pixel is 20 frames of the box's length: a click
    // on the handle nudged by one, as a hand does, sends nothing.
    function test_a_click_on_the_handle_sends_nothing() {
        TimelineState.zoom = 0.1
        const item = makeItem({duration: 300})
        const at = findChild(item, "duration_handle").mapToItem(testCase, 3, 20)
        mousePress(testCase, at.x, at.y)
        mouseMove(testCase, at.x + 1, at.y, -1, Qt.LeftButton)
        compare(item.live_duration, 300)
        mouseRelease(testCase, at.x + 1, at.y)
        compare(effectsSpy.count, 0)
    }

    function test_a_right_press_on_the_handle_starts_nothing() {
        const item = makeItem()
        const handle = findChild(item, "duration_handle")
        mousePress(handle, 3, 20, Qt.RightButton)
        verify(!item.dragging)
        mouseRelease(handle, 3, 20, Qt.RightButton)
    }

    // The box is 60 wide: the label, the handle (from x 53) and the cross
    // (x 46 to 59, y 1 to 14).
    function test_no_press_on_the_box_reaches_below_it_data() {
        return [
            {tag: "left on the label", x: 20, y: 15, button: Qt.LeftButton},
            {tag: "right on the label", x: 20, y: 15, button: Qt.RightButton},
            {tag: "right on the handle", x: 57, y: 18, button: Qt.RightButton},
            {tag: "right on the cross", x: 50, y: 5, button: Qt.RightButton}
        ]
    }

    function test_no_press_on_the_box_reaches_below_it(data) {
        const under = createTemporaryObject(underComponent, testCase)
        const item = itemComponent.createObject(under, {row: transition()})
        mousePress(item, data.x, data.y, data.button)
        mouseRelease(item, data.x, data.y, data.button)
        compare(under.presses, 0)
        compare(effectsSpy.count, 0)
    }

    function test_the_cross_removes_the_transition() {
        const item = makeItem()
        // The corner where the cross covers the handle belongs to the cross.
        mouseClick(item, item.width - 4, 5)
        compare(calls(effectsSpy), [["remove_transition", ["12"]]])
        verify(!item.dragging)
        // The label area does nothing.
        mouseClick(item, 20, 20)
        compare(effectsSpy.count, 1)
    }

    function test_a_long_label_is_elided() {
        const item = makeItem({name: "A very long transition name", duration: 10})
        verify(findChild(item, "label").truncated)
    }

    function test_a_list_per_track_row() {
        const list = createTemporaryObject(listComponent, testCase, {
            row_index: 3, track: UiRecords.make_track({transitions: []})})
        compare([list.y, list.height, list.width], [272, 55, 500])
        compare(list.children.length, 1)
    }

    function test_the_chip_sizes_itself_to_its_text_data() {
        return [{tag: "a timecode", text: "00:00:04:15"}, {tag: "empty", text: ""}]
    }

    function test_the_chip_sizes_itself_to_its_text(data) {
        const chip = createTemporaryObject(chipComponent, testCase, {text: data.text, x: 5, y: 6})
        const label = chip.children[0]
        compare(chip.width, Math.ceil(label.implicitWidth) + 12)
        compare(chip.height, Math.ceil(label.implicitHeight) + 6)
        compare([label.x, label.y], [6, 3])
        compare(String(chip.color), "#d0000000")
        compare(chip.radius, 4)
        compare(String(label.color), "#ffffff")
    }
}
