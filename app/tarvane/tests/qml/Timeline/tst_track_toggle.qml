import QtQuick
import QtTest
import Tarvane

TestCase {
    id: testCase
    name: "TrackToggle"
    width: 100
    height: 100
    visible: true
    when: windowShown

    Component {
        id: toggleComponent
        TrackToggle {
            letter: "L"
        }
    }

    function background(toggle) {
        return toggle.children[0].color
    }

    function test_toggle_look_data() {
        return [
            {tag: "idle", active: false, hover: false, fill: "#00000000", letter: "#9aa3b5"},
            {tag: "hovered", active: false, hover: true, fill: "#1affffff", letter: "#9aa3b5"},
            {tag: "active", active: true, hover: false, fill: "#21d4a017", letter: "#d4a017"},
            {tag: "active wins over hover", active: true, hover: true, fill: "#21d4a017",
             letter: "#d4a017"}
        ]
    }

    function test_toggle_look(data) {
        const toggle = createTemporaryObject(toggleComponent, testCase, {x: 20, y: 20,
                                                                         active: data.active})
        compare([toggle.width, toggle.height], [18, 18])
        mouseMove(toggle, data.hover ? 9 : 40, data.hover ? 9 : 40)
        compare(String(background(toggle)), data.fill)
        compare(String(toggle.children[1].color), data.letter)
    }

    function test_toggle_click_reports_without_flipping() {
        const toggle = createTemporaryObject(toggleComponent, testCase, {x: 20, y: 20})
        const spy = createTemporaryObject(spyComponent, testCase, {target: toggle})
        mouseClick(toggle)
        compare(spy.count, 1)
        verify(!toggle.active)
    }

    Component {
        id: spyComponent
        SignalSpy {
            signalName: "toggled"
        }
    }
}
