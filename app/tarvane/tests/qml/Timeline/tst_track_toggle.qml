import QtQuick
import QtQuick.Controls
import QtTest
import Tarvane
import Tarvane.TestSupport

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
            glyph: "lock"
            name: "Lock track"
            tip: "Lock this track"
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
        compare(String(findChild(toggle, "glyph").color), data.letter)
    }

    function test_toggle_click_reports_without_flipping() {
        const toggle = createTemporaryObject(toggleComponent, testCase, {x: 20, y: 20})
        const spy = createTemporaryObject(spyComponent, testCase, {target: toggle})
        mouseClick(toggle)
        compare(spy.count, 1)
        verify(!toggle.active)
    }

    // Each flag has a glyph of its own, and the glyph shows the state too.
    function test_each_flag_has_its_own_glyph() {
        const paths = []
        for (const glyph of ["hide", "mute", "voice", "lock"]) {
            for (const active of [false, true]) {
                const toggle = createTemporaryObject(toggleComponent, testCase, {glyph: glyph, active: active})
                const path = findChild(toggle, "glyph").path
                verify(path !== "", glyph)
                paths.push(path)
            }
        }
        // The voice glyph alone stays the same whatever its state.
        compare(new Set(paths).size, 7)
    }

    // The pointer resting on a toggle shows what a click does.
    function test_a_tooltip_says_what_a_click_does() {
        const toggle = createTemporaryObject(toggleComponent, testCase, {x: 20, y: 20})
        verify(!toggle.ToolTip.visible)
        mouseMove(toggle, 9, 9)
        tryVerify(() => toggle.ToolTip.visible)
        compare(toggle.ToolTip.text, "Lock this track")
        mouseMove(testCase, 90, 90)
        tryVerify(() => !toggle.ToolTip.visible)
    }

    // To assistive technology a toggle is a check box of its name whose
    // checked state is the flag, pressed or toggled as a click is.
    function test_assistive_technology_hears_a_check_box_and_can_toggle_it() {
        const toggle = createTemporaryObject(toggleComponent, testCase, {active: true})
        const spy = createTemporaryObject(spyComponent, testCase, {target: toggle})
        compare(AccessibilityProbe.role(toggle), Accessible.CheckBox)
        compare(AccessibilityProbe.text(toggle, "name"), "Lock track")
        compare(AccessibilityProbe.text(toggle, "description"), "Lock this track")
        const state = AccessibilityProbe.state(toggle)
        verify(state.checkable)
        verify(state.checked)
        toggle.active = false
        verify(!AccessibilityProbe.state(toggle).checked)
        const actions = AccessibilityProbe.actions(toggle)
        verify(actions.includes("Press"), actions)
        verify(actions.includes("Toggle"), actions)
        AccessibilityProbe.act(toggle, "Toggle")
        AccessibilityProbe.act(toggle, "Press")
        compare(spy.count, 2)
    }

    Component {
        id: spyComponent
        SignalSpy {
            signalName: "toggled"
        }
    }
}
