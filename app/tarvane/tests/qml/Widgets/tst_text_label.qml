import QtQuick
import QtTest
import Tarvane
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TextLabel"
    when: windowShown
    visible: true
    width: 300
    height: 100

    // The editor's window colour behind the labels, for the screenshots.
    Rectangle {
        id: stage
        width: 300
        height: 100
        color: "#12161F"
    }

    Text { id: plain }

    Component {
        id: labelComponent
        TextLabel {}
    }

    function test_defaults() {
        const label = createTemporaryObject(labelComponent, stage, {text: "Clip"})
        compare(label.color, Qt.color("#EEF0F4"))
        compare(label.font.pixelSize, 13)
        compare(label.font.weight, 400)
        compare(label.font.italic, false)
        compare(label.font.family, plain.font.family)
        compare(label.textFormat, Text.PlainText)
    }

    function test_mono_switches_only_the_face() {
        const label = createTemporaryObject(labelComponent, stage,
                                            {text: "00:00:01:00", "font.pixelSize": 12, "font.weight": 600})
        label.mono = true
        compare(label.font.family, "monospace")
        compare(label.font.pixelSize, 12)
        compare(label.font.weight, 600)
        label.mono = false
        compare(label.font.family, plain.font.family)
    }

    function test_markup_is_shown_as_typed() {
        const plain = createTemporaryObject(labelComponent, stage, {text: "x"})
        const marked = createTemporaryObject(labelComponent, stage, {text: "<b>x</b><img src=\"a.png\">"})
        verify(marked.implicitWidth > plain.implicitWidth * 4)
        compare(marked.lineCount, 1)
    }

    function test_elided_text_stays_inside_the_label() {
        const label = createTemporaryObject(labelComponent, stage,
                                            {text: "a very long media file name that does not fit.mp4",
                                             elide: Text.ElideRight})
        const full = label.implicitWidth
        label.width = full / 2
        verify(label.truncated)
        verify(label.contentWidth <= label.width)
        const mono = createTemporaryObject(labelComponent, stage, {text: "00:01:02:03", mono: true, y: 20})
        verify(mono !== null)
        Screenshots.save(stage, "Widgets/text_label")
    }
}
