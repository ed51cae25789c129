import QtQuick
import QtTest
import Tarvane
import Tarvane.TestSupport

// The inspector's small controls as assistive technology meets them: a chip
// is a button of its text, a flag box a check box of its name; each is
// pressed (or toggled) as a click is.
TestCase {
    id: testCase

    name: "InspectorControls"
    width: 200
    height: 100
    visible: true
    when: windowShown

    Component {
        id: chipComponent

        ToggleChip {
            text: "Detect beats"
        }
    }

    Component {
        id: boxComponent

        InspectorCheckBox {
            name: "Reduce noise"
        }
    }

    Component {
        id: spyComponent

        SignalSpy {
            signalName: "clicked"
        }
    }

    function test_a_chip_is_a_button_of_its_text() {
        const chip = createTemporaryObject(chipComponent, testCase)
        const spy = createTemporaryObject(spyComponent, testCase, { target: chip })
        compare(AccessibilityProbe.role(chip), Accessible.Button)
        compare(AccessibilityProbe.text(chip, "name"), "Detect beats")
        verify(AccessibilityProbe.actions(chip).includes("Press"))
        AccessibilityProbe.act(chip, "Press")
        compare(spy.count, 1)
    }

    function test_a_flag_box_is_a_check_box_of_its_name() {
        const box = createTemporaryObject(boxComponent, testCase, { checked: true })
        const spy = createTemporaryObject(spyComponent, testCase, { target: box })
        compare(AccessibilityProbe.role(box), Accessible.CheckBox)
        compare(AccessibilityProbe.text(box, "name"), "Reduce noise")
        verify(AccessibilityProbe.state(box).checkable)
        verify(AccessibilityProbe.state(box).checked)
        box.checked = false
        verify(!AccessibilityProbe.state(box).checked)
        AccessibilityProbe.act(box, "Toggle")
        AccessibilityProbe.act(box, "Press")
        compare(spy.count, 2)
    }
}
