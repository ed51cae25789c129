import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "TextClipInspector"
    width: 820
    height: 1000
    visible: true
    when: windowShown

    Component {
        id: inspectorComponent

        TextClipInspector {
            width: 400
            height: 980
        }
    }

    SignalSpy {
        id: inspectorCalls

        target: InspectorState
        signalName: "invoked"
    }

    function clip(style) {
        return UiRecords.make_clip({ id: "7", kind: "text", text: "Hello", start: 0, duration: 100, style: style })
    }

    function make(style) {
        const inspector = createTemporaryObject(inspectorComponent, testCase, { clip: clip(style) })
        verify(inspector !== null)
        inspectorCalls.clear()
        return inspector
    }

    // The (clip id, caption, style) of each set_generator, in order.
    function sent() {
        return inspectorCalls.signalArguments.filter(args => args[0] === "set_generator").map(args => args[1])
    }

    function sent_styles() {
        return sent().map(args => args[2])
    }

    function commit(row, text) {
        const entry = findChild(row, "entry")
        entry.forceActiveFocus()
        entry.text = text
        keyClick(Qt.Key_Return)
    }

    function test_decoration_follows_the_clip_data() {
        return [
            { tag: "stroke", section: "stroke_section", flag: "stroke_on", rows: ["TextStrokeThicknessRow"] },
            { tag: "background", section: "background_section", flag: "background_on",
              rows: ["TextBackgroundOpacityRow", "TextBackgroundRoundedRow"] },
            { tag: "shadow", section: "shadow_section", flag: "shadow_on",
              rows: ["TextShadowOpacityRow", "TextShadowBlurRow", "TextShadowDistanceRow"] }
        ]
    }

    // Off: grey title, empty disabled link, no rows; a click on the title or
    // the switch sends the decoration on and counts as an interaction.
    function test_decoration_follows_the_clip(data) {
        const off = make({})
        const section = findChild(off, data.section)
        const title = findChild(section, "title")
        compare(title.color, Qt.color("#9AA3B5"))
        compare(findChild(section, "reset_label").text, "")
        verify(!findChild(section, "reset_touch").enabled)
        for (const row of data.rows)
            compare(findChild(section, row).item, null, row)

        const count = AppState.interaction_count
        mouseClick(findChild(section, "toggle_touch"))
        mouseClick(findChild(section, "title_touch"))
        compare(AppState.interaction_count, count + 2)
        const styles = sent_styles()
        compare(styles.length, 2)
        // Both read the clip, which has not come back yet: the same value twice.
        verify(styles[0][data.flag])
        verify(styles[1][data.flag])

        const on = make({ [data.flag]: true })
        const on_section = findChild(on, data.section)
        compare(findChild(on_section, "title").color, Qt.color("#EEF0F4"))
        compare(findChild(on_section, "reset_label").text, "reset")
        for (const row of data.rows)
            verify(findChild(on_section, row).item !== null, row)
        mouseClick(findChild(on_section, "reset_touch"))
        compare(sent_styles().length, 1)
        verify(!sent_styles()[0][data.flag])
        Screenshots.save(on, "Inspector/text_" + data.tag)
    }

    function test_rows_store_their_field_data() {
        return [
            { tag: "rounded", flags: { background_on: true }, row: "TextBackgroundRoundedRow", text: "150",
              field: "background_radius", stored: 1 },
            { tag: "blur", flags: { shadow_on: true }, row: "TextShadowBlurRow", text: "45",
              field: "shadow_blur", stored: 0.45 },
            { tag: "thickness", flags: { stroke_on: true }, row: "TextStrokeThicknessRow", text: "12",
              field: "stroke_width", stored: 12 }
        ]
    }

    function test_rows_store_their_field(data) {
        const inspector = make(data.flags)
        commit(findChild(inspector, data.row).item, data.text)
        const styles = sent_styles()
        compare(styles.length, 1)
        fuzzyCompare(styles[0][data.field], data.stored, 1e-6)
        compare(sent()[0][0], "7")
        compare(sent()[0][1], "Hello")
    }

    // Turning a decoration off keeps its colour and sizes.
    function test_reset_keeps_the_decoration_values() {
        const inspector = make({ stroke_on: true, stroke_width: 9, stroke_color: "#FF0000" })
        mouseClick(findChild(findChild(inspector, "stroke_section"), "reset_touch"))
        const style = sent_styles()[0]
        verify(!style.stroke_on)
        compare(style.stroke_width, 9)
        verify(UiRecords.same_color(style.stroke_color, "#FF0000"))
    }

    // The Glow header is drawn but reacts to nothing, not even the counter.
    function test_glow_reacts_to_nothing() {
        const inspector = make({})
        const glow = findChild(inspector, "glow_section")
        const count = AppState.interaction_count
        for (const name of ["toggle_touch", "title_touch", "reset_touch"]) {
            verify(!findChild(glow, name).enabled, name)
            mouseClick(findChild(glow, name))
        }
        compare(AppState.interaction_count, count)
        compare(sent().length, 0)
        compare(findChild(glow, "reset_label").text, "")
    }
}
