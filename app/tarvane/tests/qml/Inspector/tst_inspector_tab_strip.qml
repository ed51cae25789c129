import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "InspectorTabStrip"
    width: 400
    height: 100
    visible: true
    when: windowShown

    Component {
        id: stripComponent

        InspectorTabStrip {}
    }

    function chips(strip) {
        return Array.from(findChild(strip, "tab_row").children).filter(child => child.is_current !== undefined)
    }

    function test_the_first_chip_is_current_data() {
        return [
            { tag: "audio", tabs: ["Audio", "Speech to text"] },
            { tag: "visual", tabs: ["Video", "Animation", "Tracking", "Adjustment"] },
            { tag: "empty", tabs: [] },
        ]
    }

    function test_the_first_chip_is_current(data) {
        const strip = createTemporaryObject(stripComponent, testCase, { tabs: data.tabs, strip_width: 400 })
        compare(strip.height, 50)
        compare(strip.color, Qt.color("#222A3A"))
        const row = chips(strip)
        compare(row.length, data.tabs.length)
        let x = 16
        for (let i = 0; i < row.length; ++i) {
            const label = findChild(row[i], "chip_label")
            compare(label.text, data.tabs[i])
            compare(row[i].width, label.implicitWidth + 28)
            compare(row[i].x, x)
            compare(row[i].opacity, i === 0 ? 1 : 0.78)
            compare(label.color, Qt.color(i === 0 ? "#D4A017" : "#EEF0F4"))
            x += row[i].width + 8
        }
    }

    function test_a_click_anywhere_only_counts() {
        const strip = createTemporaryObject(stripComponent, testCase,
                                            { tabs: ["Audio", "Speech to text"], strip_width: 400 })
        const row = chips(strip)
        const before = AppState.interaction_count
        mouseClick(row[0])
        mouseClick(row[1])
        mouseClick(strip, 390, 25)
        compare(AppState.interaction_count, before + 3)
        compare(strip.current_tab, 0)
        Screenshots.save(strip, "Inspector/tab_strip")
    }
}
