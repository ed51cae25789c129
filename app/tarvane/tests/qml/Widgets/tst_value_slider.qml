import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "ValueSlider"
    width: 300
    height: 100
    visible: true
    when: windowShown

    Rectangle {
        id: stage

        width: 300
        height: 100
        color: "#12161F"
    }

    Rectangle {
        id: elsewhere

        y: 80
        width: 10
        height: 10
        activeFocusOnTab: true
    }

    Component {
        id: sliderComponent

        ValueSlider {
            x: 20
            y: 20
            width: 170
            height: 24
        }
    }

    SignalSpy {
        id: changedSpy

        signalName: "changed"
    }

    SignalSpy {
        id: releasedSpy

        signalName: "released"
    }

    function open_slider(props) {
        const slider = createTemporaryObject(sliderComponent, stage, props)
        verify(slider !== null)
        changedSpy.target = slider
        releasedSpy.target = slider
        changedSpy.clear()
        releasedSpy.clear()
        return slider
    }

    function test_value_places_thumb_and_track() {
        const slider = open_slider({ value: 30 })
        compare(findChild(slider, "thumb").x, 45)
        compare(findChild(slider, "track").width, 45)
        compare(findChild(slider, "rail").width, 150)
        compare(changedSpy.count, 0)
        // The 10 px preview slider: the thumb overhangs by 5 px above and below.
        slider.height = 10
        compare(findChild(slider, "thumb").y, -5)
    }

    function test_click_beside_the_thumb_jumps_there() {
        const slider = open_slider()
        mouseClick(slider, 85, 12)
        compare(slider.value, 50)
        compare(changedSpy.count, 1)
        compare(changedSpy.signalArguments[0][0], 50)
        compare(releasedSpy.count, 1)
        // On the thumb (now at x 75 … 95) a click changes nothing.
        mouseClick(slider, 80, 12)
        compare(slider.value, 50)
        compare(changedSpy.count, 1)
    }

    function test_drag_is_relative_and_stays_in_range() {
        const slider = open_slider({ value: 20 })
        mousePress(slider, 35, 12)  // on the thumb (30 … 50)
        compare(changedSpy.count, 0)
        mouseMove(slider, 50, 12)
        compare(slider.value, 30)
        mouseMove(slider, 400, 12)
        compare(slider.value, 100)
        const pushes = changedSpy.count
        mouseMove(slider, 420, 12)
        compare(slider.value, 100)
        compare(changedSpy.count, pushes + 1)  // reported again, clamped
        mouseMove(slider, -400, 12)
        compare(slider.value, 0)
        mouseRelease(slider, -400, 12)
        compare(releasedSpy.count, 1)
        compare(releasedSpy.signalArguments[0][0], 0)
    }

    function test_keys_data() {
        return [
            { tag: "Right at the maximum still reports", value: 100, step: 1, key: Qt.Key_Right, result: 100,
              reports: 1 },
            { tag: "Home", value: 50, step: 1, key: Qt.Key_Home, result: 0, reports: 1 },
            { tag: "End", value: 50, step: 1, key: Qt.Key_End, result: 100, reports: 1 },
            { tag: "Left", value: 50, step: 5, key: Qt.Key_Left, result: 45, reports: 1 },
            { tag: "step 0 takes no key", value: 50, step: 0, key: Qt.Key_Home, result: 50, reports: 0 },
            { tag: "other keys pass", value: 50, step: 1, key: Qt.Key_A, result: 50, reports: 0 },
        ]
    }

    function test_keys(data) {
        const slider = open_slider({ value: data.value, step: data.step })
        findChild(slider, "keys").forceActiveFocus()
        keyClick(data.key)
        compare(slider.value, data.result)
        compare(changedSpy.count, data.reports)
    }

    function test_set_value_data() {
        return [
            { tag: "below the threshold", value: 40, next: 40.0000001, result: 40, reports: 0 },
            { tag: "below the minimum", value: 40, next: -5, result: 0, reports: 1 },
            { tag: "NaN lands on the maximum", value: 40, next: NaN, result: 100, reports: 1 },
        ]
    }

    function test_set_value(data) {
        const slider = open_slider({ value: data.value })
        slider.set_value(data.next)
        compare(slider.value, data.result)
        compare(changedSpy.count, data.reports)
    }

    function test_focus_shows_the_pressed_look() {
        const slider = open_slider({ value: 30 })
        const dot = findChild(slider, "dot")
        compare(slider.visual_state, 0)
        compare(dot.width, 12)
        mouseClick(slider, 50, 12)  // on the thumb
        compare(slider.visual_state, 2)
        tryCompare(dot, "width", 10)
        Screenshots.save(stage, "Widgets/value_slider_focused")
        elsewhere.forceActiveFocus()
        verify(slider.visual_state !== 2)
        slider.enabled = false
        compare(slider.visual_state, 1)
        mouseClick(slider, 150, 12)
        compare(slider.value, 30)
    }
}
