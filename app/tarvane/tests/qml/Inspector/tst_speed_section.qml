import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "SpeedSection"
    width: 480
    height: 300
    visible: true
    when: windowShown

    Component {
        id: sectionComponent

        SpeedSection {
            width: 368
        }
    }

    SignalSpy {
        id: inspectorCalls

        target: InspectorState
        signalName: "invoked"
    }

    function make(fields) {
        const section = createTemporaryObject(sectionComponent, testCase, {
            clip: UiRecords.make_clip(Object.assign({ id: "7", speed: 1 }, fields))
        })
        verify(section !== null)
        inspectorCalls.clear()
        return section
    }

    function calls(name) {
        return inspectorCalls.signalArguments.filter(args => args[0] === name).map(args => args[1])
    }

    function click_box(section, name) {
        const box = findChild(section, name)
        verify(box !== null)
        mouseClick(box, 7, 7)
    }

    function test_rate_shown_data() {
        return [
            { tag: "1x", speed: 1, shown: "1x" },
            { tag: "just inside 1x", speed: 1.0009, shown: "1x" },
            { tag: "just outside 1x", speed: 1.0011, shown: "" },
            { tag: "0.75x from below", speed: 0.7499, shown: "0.75x" },
            { tag: "quarter", speed: 0.25, shown: "0.25x" },
            { tag: "4x", speed: 4, shown: "4x" },
            { tag: "1.25 is custom", speed: 1.25, shown: "" },
            { tag: "0.1 is custom", speed: 0.1, shown: "" },
            { tag: "NaN is custom", speed: NaN, shown: "" }
        ]
    }

    function test_rate_shown(data) {
        const select = findChild(make({ speed: data.speed }), "rate_select")
        compare(select.value, data.shown)
        compare(select.placeholder, "Custom")
        compare(select.options, ["0.25x", "0.5x", "0.75x", "1x", "1.5x", "2x", "3x", "4x"])
    }

    function test_rate_choice_data() {
        return [
            { tag: "1.5x forwards", label: "1.5x", reversed: false, sent: ["7", 3, 2, false] },
            { tag: "0.75x", label: "0.75x", reversed: false, sent: ["7", 3, 4, false] },
            { tag: "2x keeps reversed", label: "2x", reversed: true, sent: ["7", 2, 1, true] },
            { tag: "the rate already shown is sent again", label: "1x", reversed: false, sent: ["7", 1, 1, false] }
        ]
    }

    function test_rate_choice(data) {
        const section = make({ reversed: data.reversed })
        const counter = AppState.interaction_count
        findChild(section, "rate_select").selected(data.label)
        compare(calls("set_clip_speed"), [data.sent])
        // The drop-down counts its own choices; the section adds nothing.
        compare(AppState.interaction_count, counter)
        compare(findChild(section, "rate_select").value, "1x")
    }

    // Speed is set from the keyboard: Tab reaches the Rate drop-down, Return
    // opens it, Down and Return choose the next rate.
    function test_the_keys_set_the_rate() {
        const section = make({})
        const rate = findChild(section, "rate_select")
        const within = item => {
            for (let up = item; up !== null; up = up.parent) {
                if (up === rate)
                    return true
            }
            return false
        }
        for (let i = 0; i < 20 && !within(testCase.Window.window.activeFocusItem); ++i)
            keyClick(Qt.Key_Tab)
        verify(within(testCase.Window.window.activeFocusItem), "Tab never reached the rate")
        keyClick(Qt.Key_Return)
        verify(rate.popup !== null, "Return opened no list")
        tryCompare(rate.popup, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(calls("set_clip_speed"), [["7", 3, 2, false]])
        tryCompare(rate, "popup", null)
    }

    function test_reverse_data() {
        return [
            { tag: "2x forwards", speed: 2, reversed: false, sent: ["7", 2, 1, true] },
            { tag: "0.5x reversed", speed: 0.5, reversed: true, sent: ["7", 1, 2, false] },
            { tag: "near 1x becomes exactly 1", speed: 1.0009, reversed: false, sent: ["7", 1, 1, true] },
            { tag: "4/3 in hundredths", speed: 4 / 3, reversed: false, sent: ["7", 133, 100, true] },
            { tag: "half a hundredth rounds up", speed: 2.125, reversed: false, sent: ["7", 213, 100, true] },
            { tag: "1.25", speed: 1.25, reversed: false, sent: ["7", 125, 100, true] },
            { tag: "too slow to express", speed: 0.004, reversed: false, sent: ["7", 0, 100, true] }
        ]
    }

    function test_reverse(data) {
        const section = make({ speed: data.speed, reversed: data.reversed })
        const counter = AppState.interaction_count
        click_box(section, "reverse_box")
        compare(calls("set_clip_speed"), [data.sent])
        compare(AppState.interaction_count, counter + 1)
        // The box follows the record only.
        compare(findChild(section, "reverse_box").checked, data.reversed)
    }

    // 120 fps footage on a 24 fps timeline offers 1/5, 60 fps 2/5: the speeds
    // that show every picture once, in order among the fixed rates.
    function test_high_frame_rate_offers_every_picture_data() {
        return [
            { tag: "120 on 24", num: 1, den: 5, label: "0.2x", at: 0 },
            { tag: "60 on 24", num: 2, den: 5, label: "0.4x", at: 1 }
        ]
    }

    function test_high_frame_rate_offers_every_picture(data) {
        const section = make({ every_picture_num: data.num, every_picture_den: data.den })
        const select = findChild(section, "rate_select")
        compare(select.options.length, 9)
        compare(select.options[data.at], data.label)
        compare(select.options[data.at + 1], data.at === 0 ? "0.25x" : "0.5x")
        select.selected(data.label)
        compare(calls("set_clip_speed"), [["7", data.num, data.den, false]])
        // At that speed the drop-down shows it, the pitch row is there as for
        // any slow clip, and a reverse sends the exact speed again.
        const slow = make({ every_picture_num: data.num, every_picture_den: data.den,
                            speed: data.num / data.den, speed_label: data.label })
        compare(findChild(slow, "rate_select").value, data.label)
        verify(findChild(slow, "SpeedKeepPitchRow").item !== null)
        click_box(slow, "reverse_box")
        compare(calls("set_clip_speed"), [["7", data.num, data.den, true]])
        const shown = findChild(slow, "rate_select")
        shown.open_popup()
        tryCompare(shown.popup, "opened", true)
        Screenshots.save(testCase, "Inspector/speed_every_picture_" + data.num + "_" + data.den)
        shown.close_popup()
    }

    function test_reverse_box_colours() {
        const off = findChild(make({ reversed: false }), "reverse_box")
        compare(off.color, Qt.rgba(1, 1, 1, 20 / 255))
        compare(off.border.color, Qt.rgba(1, 1, 1, 47 / 255))
        const on = findChild(make({ reversed: true }), "reverse_box")
        compare(on.color, Qt.color("#D4A017"))
        compare(on.border.color, Qt.color("#D4A017"))
    }

    function test_keep_pitch_row_follows_the_badge() {
        const section = make({ speed_label: "" })
        compare(section.height, 112)
        compare(findChild(section, "SpeedKeepPitchRow").item, null)
        section.clip = UiRecords.modified(section.clip, { speed_label: "R" })
        compare(section.height, 156)
        verify(findChild(section, "SpeedKeepPitchRow").item !== null)
        section.clip = UiRecords.modified(section.clip, { speed_label: "" })
        compare(section.height, 112)
    }

    function test_keep_pitch_click_data() {
        return [
            { tag: "filled box sends off", preserve: true },
            { tag: "empty box sends on", preserve: false }
        ]
    }

    function test_keep_pitch_click(data) {
        const section = make({ speed: 2, speed_label: "2x", preserve_pitch: data.preserve })
        const counter = AppState.interaction_count
        click_box(section, "keep_pitch_box")
        click_box(section, "keep_pitch_box")
        // Two clicks before the record changes send the same flag twice.
        compare(calls("set_clip_pitch"), [["7", !data.preserve], ["7", !data.preserve]])
        compare(AppState.interaction_count, counter + 2)
    }

    function test_only_the_boxes_react() {
        const section = make({ speed_label: "R", reversed: true })
        const counter = AppState.interaction_count
        // The "Reverse" and "Keep pitch" captions, the fillers and the header.
        for (const point of [[40, 98], [200, 98], [40, 142], [200, 142], [20, 12], [350, 12]])
            mouseClick(section, point[0], point[1])
        compare(inspectorCalls.count, 0)
        compare(AppState.interaction_count, counter)
    }
}
