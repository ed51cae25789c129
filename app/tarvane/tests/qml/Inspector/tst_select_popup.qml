import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "SelectPopup"
    width: 400
    height: 400
    visible: true
    when: windowShown

    // Stands in for the Select: the members the list reads and calls.
    Component {
        id: fieldComponent

        Item {
            property var options: []
            property string value
            property bool searchable: false
            property string search_text
            property var popup: null
            property var chosen: []

            signal selected(string value)

            function close_popup() {
                const shown = popup
                popup = null
                if (shown)
                    shown.close()
            }

            width: 200
            height: 28
            onSelected: text => chosen.push(text)
        }
    }

    Component {
        id: popupComponent

        SelectPopup {}
    }

    function open(props) {
        const field = createTemporaryObject(fieldComponent, testCase, Object.assign({ x: 20, y: 20 }, props))
        const popup = popupComponent.createObject(field)
        field.popup = popup
        field.popup.open()
        tryCompare(popup, "opened", true)
        return [field, popup]
    }

    function rows(popup) {
        return Array.from(findChild(popup.contentItem, "list_area").flickable.contentItem.children).filter(child => child.option_text !== undefined)
    }

    function test_size_and_place_data() {
        return [
            { tag: "plain", searchable: false, top: 8, height: 244 },
            { tag: "searchable", searchable: true, top: 42, height: 210 },
        ]
    }

    function test_size_and_place(data) {
        const [field, popup] = open({ options: ["0.5x", "1x", "2x"], value: "1x", searchable: data.searchable })
        compare(popup.width, 200)
        compare(popup.height, 260)
        compare(popup.x, 0)
        compare(popup.y, 32)
        const list = findChild(popup.contentItem, "list_area")
        compare(list.x, 8)
        compare(list.width, 184)
        compare(list.y, data.top)
        compare(list.height, data.height)
        compare(findChild(popup.contentItem, "SelectPopupSearchField").item !== null, data.searchable)
        const shown = rows(popup)
        compare(shown.map(r => r.y), [0, 26, 52])
        compare(shown.map(r => r.selected), [false, true, false])
        compare(findChild(shown[1], "option_label").color, Qt.color("#D4A017"))
        Screenshots.save(testCase, "Inspector/select_popup_" + data.tag)
        popup.close()
    }

    function test_a_click_reports_and_closes() {
        const [field, popup] = open({ options: ["Arial", "Inter"], value: "Inter" })
        const before = AppState.interaction_count
        mouseClick(rows(popup)[1])
        compare(field.chosen, ["Inter"])
        compare(field.popup, null)
        compare(AppState.interaction_count, before + 1)
    }

    // The search field has the keyboard as soon as the list opens: typing
    // filters without a click first.
    function test_typing_goes_to_the_search_field_at_once() {
        const [field, popup] = open({ options: ["Sans", "Serif"], searchable: true })
        const input = findChild(findChild(popup.contentItem, "SelectPopupSearchField").item, "search_input")
        verify(input.activeFocus)
        for (const ch of "serif")
            keyClick(ch)
        compare(field.search_text, "serif")
        popup.close()
    }

    function test_the_search_text_is_the_fields() {
        const [field, popup] = open({ options: [], searchable: true })
        const search = findChild(popup.contentItem, "SelectPopupSearchField").item
        compare(findChild(search, "placeholder").text, "Search")
        const input = findChild(search, "search_input")
        input.forceActiveFocus()
        keyClick("a")
        compare(field.search_text, "a")
        compare(findChild(search, "placeholder").text, "")
        compare(search.border.width, 1)
        field.search_text = ""
        compare(input.text, "")
        popup.close()
    }
}
