import QtQuick
import QtTest
import Tarvane
import Tarvane.Editor

TestCase {
    id: testCase

    name: "PanelHeader"
    width: 400
    height: 100
    when: windowShown

    Component {
        id: headerComponent

        PanelHeader {}
    }

    function make(title, header_width, height) {
        const header = createTemporaryObject(headerComponent, testCase,
                                             { title: title, header_width: header_width, width: header_width, height: height })
        verify(header !== null)
        return header
    }

    function test_an_empty_title_shows_the_bare_strip() {
        const header = make("", 300, 50)
        compare(header.color, Qt.color("#222A3A"))
        compare(findChild(header, "PanelHeaderTitle").item, null)
    }

    function test_title_is_centred_data() {
        return [
            { tag: "wide strip", title: "Inspector", width: 300, height: 50 },
            { tag: "other height", title: "Assistant", width: 300, height: 80 },
            { tag: "narrow strip", title: "A title far wider than the strip", width: 40, height: 50 },
        ]
    }

    function test_title_is_centred(data) {
        const header = make(data.title, data.width, data.height)
        const slot = findChild(header, "PanelHeaderTitle")
        const title = slot.item
        compare(title.text, data.title)
        compare(title.textFormat, Text.PlainText)
        compare(title.color, StylePalette.foreground)
        compare(slot.x, (data.width - title.implicitWidth) * 0.5)
        compare(slot.y, (50 - title.implicitHeight) * 0.5)
        if (title.implicitWidth > data.width)
            verify(slot.x < 0)
    }

    function test_title_follows_the_width_and_the_text() {
        const header = make("Preview", 300, 50)
        const slot = findChild(header, "PanelHeaderTitle")
        header.header_width = 500
        compare(slot.x, (500 - slot.item.implicitWidth) * 0.5)
        header.title = ""
        compare(slot.item, null)
    }
}
