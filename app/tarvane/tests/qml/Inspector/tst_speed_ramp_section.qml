import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

TestCase {
    id: testCase

    name: "SpeedRampSection"
    width: 520
    height: 300
    visible: true
    when: windowShown

    Component {
        id: sectionComponent

        SpeedRampSection {
            width: 480
        }
    }

    SignalSpy {
        id: inspectorCalls

        target: InspectorState
        signalName: "invoked"
    }

    function samples(speed) {
        const list = []
        for (let i = 0; i < 49; ++i)
            list.push(speed)
        return list
    }

    function ramped(fields) {
        return Object.assign({
            has_ramp: true, ramp_average: 1.5, speed_samples: samples(1),
            speed_points: [UiRecords.make_keyframe({ tick: 0, value: 1 }), UiRecords.make_keyframe({ tick: 500, value: 2 }),
                           UiRecords.make_keyframe({ tick: 1000, value: 5 })]
        }, fields)
    }

    function make(fields) {
        const section = createTemporaryObject(sectionComponent, testCase, {
            clip: UiRecords.make_clip(Object.assign({ id: "7" }, fields))
        })
        verify(section !== null)
        inspectorCalls.clear()
        return section
    }

    function calls(name) {
        return inspectorCalls.signalArguments.filter(args => args[0] === name).map(args => args[1])
    }

    function handle(section, index) {
        const handles = findChild(section, "handles")
        return handles.itemAt(index)
    }

    function test_without_a_ramp() {
        const section = make({})
        compare(section.height, 176)
        compare(findChild(section, "preset_select").value, "Normal")
        compare(findChild(section, "bars").count, 0)
        compare(findChild(section, "handles").count, 0)
        compare(findChild(section, "SpeedRampEmptyHint").item.text, "Pick a preset to add a speed ramp.")
        compare(findChild(section, "SpeedRampEffectiveSpeedRow").item, null)
    }

    function test_with_a_ramp() {
        const section = make(ramped({}))
        const row = findChild(section, "SpeedRampEffectiveSpeedRow").item
        compare(row.text, "Effective speed 1.5×.")
        compare(section.height, 176 + 10 + row.implicitHeight)
        compare(findChild(section, "preset_select").value, "")
        compare(findChild(section, "SpeedRampEmptyHint").item, null)
        compare(findChild(section, "bars").count, 49)
        // W = 480: bar 1 at x 10, 11 wide; a sample of 1 stands 26 high on the 1× line.
        const bar = findChild(section, "bars").itemAt(1)
        compare([bar.x, bar.width, bar.y, bar.height], [10, 11, 78, 26])
        // Centres on the keyframes; a speed above 4 sits on the top edge.
        compare([handle(section, 0).x + 6, handle(section, 0).y + 6], [0, 78])
        compare([handle(section, 1).x + 6, handle(section, 1).y + 6], [240, 52])
        compare([handle(section, 2).x + 6, handle(section, 2).y + 6], [480, 0])
        // Taking the ramp away brings the hint back.
        section.clip = UiRecords.modified(section.clip, { has_ramp: false, speed_samples: [], speed_points: [] })
        compare(section.height, 176)
        verify(findChild(section, "SpeedRampEmptyHint").item !== null)
    }

    function test_effective_speed_text_data() {
        return [
            { tag: "whole", speed: 1, text: "1" },
            { tag: "half", speed: 0.5, text: "0.5" },
            { tag: "double", speed: 2, text: "2" },
            { tag: "two decimals", speed: 1.2345, text: "1.23" },
            { tag: "half goes up", speed: 0.125, text: "0.13" }
        ]
    }

    function test_effective_speed_text(data) {
        const section = make(ramped({ ramp_average: data.speed }))
        compare(findChild(section, "SpeedRampEffectiveSpeedRow").item.text, "Effective speed " + data.text + "×.")
    }

    function test_preset_choice_data() {
        return [
            { tag: "Hero", label: "Hero", id: "hero" },
            { tag: "Ramp up", label: "Ramp up", id: "ramp_up" },
            { tag: "Ramp down", label: "Ramp down", id: "ramp_down" },
            { tag: "Montage", label: "Montage", id: "montage" },
            { tag: "Bullet", label: "Bullet", id: "bullet" },
            { tag: "Normal removes the ramp", label: "Normal", id: "" }
        ]
    }

    function test_preset_choice(data) {
        const section = make(ramped({}))
        const select = findChild(section, "preset_select")
        compare(select.options, ["Normal", "Ramp up", "Ramp down", "Montage", "Hero", "Bullet"])
        select.selected(data.label)
        compare(calls("set_speed_curve_preset"), [["7", data.id]])
        compare(select.value, "")
    }

    function test_drag_data() {
        return [
            { tag: "up to 3x", to: 26, speed: 3 },
            { tag: "above the top is 4x", to: -30, speed: 4 },
            { tag: "near the bottom is 0.1x", to: 102, speed: 0.1 },
            { tag: "below the bottom is 0.1x", to: 140, speed: 0.1 }
        ]
    }

    function test_drag(data) {
        const section = make(ramped({}))
        const graph = findChild(section, "graph")
        const target = handle(section, 1)
        const counter = AppState.interaction_count
        mousePress(target, 6, 6)
        mouseMove(target, 6, 3)
        mouseMove(graph, 240, data.to)
        verify(target.dragging)
        compare(target.color, Qt.color("#D4A017"))
        compare(inspectorCalls.count, 0)
        mouseRelease(graph, 240, data.to)
        verify(!target.dragging)
        compare(calls("set_speed_curve_point").length, 1)
        const sent = calls("set_speed_curve_point")[0]
        compare([sent[0], sent[1]], ["7", 1])
        fuzzyCompare(sent[2], data.speed, 0.05)
        compare(AppState.interaction_count, counter + 1)
        // The handle shows the record's speed until the new record arrives.
        compare(target.y + 6, 52)
    }

    function test_press_and_release_without_moving_sends_nothing() {
        const section = make(ramped({}))
        const counter = AppState.interaction_count
        mouseClick(handle(section, 1), 6, 6)
        compare(inspectorCalls.count, 0)
        compare(AppState.interaction_count, counter)
    }

    // A click below the circle's centre, nudged a pixel as a hand does,
    // sends nothing; a drag from there moves the circle by the pointer's
    // travel: 26 px up from 2x at 52 is 3x.
    function test_a_handle_follows_the_travel_from_where_it_was_pressed() {
        const section = make(ramped({}))
        const graph = findChild(section, "graph")
        const target = handle(section, 1)
        mousePress(target, 6, 9)
        mouseMove(target, 6, 10)
        mouseRelease(target, 6, 10)
        compare(inspectorCalls.count, 0)
        mousePress(target, 6, 9)
        const from = target.mapToItem(graph, 6, 9)
        mouseMove(graph, 240, from.y - 13)
        mouseMove(graph, 240, from.y - 26)
        mouseRelease(graph, 240, from.y - 26)
        compare(calls("set_speed_curve_point").length, 1)
        fuzzyCompare(calls("set_speed_curve_point")[0][2], 3, 0.01)
    }
}
