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
        const strip = createTemporaryObject(stripComponent, testCase, { tabs: data.tabs, strip_width: 700 })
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

    // However narrow the inspector, every tab reads whole: the row sets its
    // tabs smaller until they fit, and pans past the smallest size, with a
    // fade over each edge that has tabs beyond it.
    function test_every_tab_is_whole_in_a_narrow_strip_data() {
        return [
            { tag: "wide", width: 700, shrunk: false, pans: false },
            { tag: "the inspector at its width in a 1280 px window", width: 340, shrunk: true, pans: false },
            { tag: "narrower than the smallest", width: 150, shrunk: true, pans: true },
        ]
    }

    function test_every_tab_is_whole_in_a_narrow_strip(data) {
        const tabs = ["Text", "Animation", "Tracking", "Text to speech", "AI avatars"]
        const strip = createTemporaryObject(stripComponent, testCase, { tabs: tabs, strip_width: data.width })
        waitForItemPolished(findChild(strip, "tab_row"))
        const row = chips(strip)
        for (const chip of row) {
            const label = findChild(chip, "chip_label")
            verify(!label.truncated, label.text)
            compare(label.font.pixelSize < 15, data.shrunk, label.text)
        }
        const view = findChild(strip, "strip_view")
        const last = row[row.length - 1]
        const end = last.x + last.width
        compare(end > data.width, data.pans)
        const fades = () => [findChild(strip, "fade_start").visible, findChild(strip, "fade_end").visible]
        compare(fades(), [false, data.pans])
        if (data.pans) {
            mouseWheel(strip, 50, 25, 0, -240)
            verify(view.contentX > 0)
            compare(fades(), [true, view.contentX < view.contentWidth - view.width])
            view.contentX = view.contentWidth - view.width
            compare(fades(), [true, false])
            Screenshots.save(strip, "Inspector/tab_strip_panned")
        } else {
            verify(findChild(strip, "tab_row").implicitWidth <= data.width)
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

    function test_a_working_tab_can_be_chosen() {
        const strip = createTemporaryObject(stripComponent, testCase,
                                            { tabs: ["Audio", "Speech to text", "Later"], strip_width: 400,
                                              working_tabs: [0, 1] })
        const row = chips(strip)
        compare(row[1].opacity, 1)
        mouseClick(row[1])
        compare(strip.current_tab, 1)
        compare(findChild(row[1], "chip_label").color, Qt.color("#D4A017"))
        mouseClick(row[2])
        compare(strip.current_tab, 1)
        mouseClick(row[0])
        compare(strip.current_tab, 0)
    }
}
