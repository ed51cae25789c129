import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "ColorWellButton"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Rectangle {
        id: stage

        width: 400
        height: 300
        color: "#12161F"
    }

    Component {
        id: buttonComponent

        ColorWellButton {
            x: 20
            y: 20
        }
    }

    Component {
        id: tallPickerComponent

        ColorSwatchPopup {}
    }

    SignalSpy {
        id: pickedSpy

        signalName: "picked"
    }

    function init() {
        TestGlobals.set(AppState, "interaction_count", 0)
    }

    // Seven rows of the palette: taller than the window's room above or
    // below a swatch in its middle.
    function tall_palette() {
        const rows = []
        for (let i = 0; i < 7; ++i)
            rows.push(UiColor.swatch_rows[i % 3])
        return rows
    }

    function make_button(shown) {
        const button = createTemporaryObject(buttonComponent, stage, { shown_color: shown })
        verify(button !== null)
        pickedSpy.target = button
        pickedSpy.clear()
        return button
    }

    function open_popup(button) {
        mouseClick(findChild(button, "color_touch"))
        const popup = button.popup
        verify(popup !== null)
        tryCompare(popup, "opened", true)
        return popup
    }

    function swatches(popup) {
        const rows = []
        for (let r = 0; ; ++r) {
            const row = findChild(popup.contentItem, "swatch_row_" + r)
            if (row === null)
                return rows
            rows.push(Array.from(row.children).filter(c => c.swatch_color !== undefined))
        }
    }

    // The ring marks exactly the colour shown, compared in all four bytes.
    function test_the_picker_lays_out_the_palette_and_rings_the_shown_colour_data() {
        return [
            { tag: "black", shown: "#000000", ringed: [[0, 7]] },
            { tag: "near white is not white", shown: "#F5F5F5", ringed: [[2, 7]] },
            { tag: "same red, other alpha", shown: "#80FF3B3B", ringed: [] },
            { tag: "not in the palette", shown: "#123456", ringed: [] },
        ]
    }

    function test_the_picker_lays_out_the_palette_and_rings_the_shown_colour(data) {
        const button = make_button(data.shown)
        const popup = open_popup(button)
        compare([popup.width, popup.height], [268, 108])
        const origin = popup.contentItem.mapToItem(button, 0, 0)
        compare([origin.x, origin.y], [0, 32])
        const rows = swatches(popup)
        compare(rows.map(r => r.length), [8, 8, 8])
        const ringed = []
        rows.forEach((row, r) => row.forEach((swatch, c) => {
            compare(swatch.mapToItem(popup.contentItem, 0, 0).x, 10 + 32 * c)
            compare(swatch.mapToItem(popup.contentItem, 0, 0).y, 10 + 32 * r)
            compare(String(swatch.color), String(UiColor.swatch_rows[r][c]))
            if (swatch.border.width === 2) {
                ringed.push([r, c])
                compare(String(swatch.border.color), "#d4a017")
            } else {
                compare(swatch.border.width, 1)
                compare(String(swatch.border.color), "#24ffffff")
            }
        }))
        compare(ringed, data.ringed)
        Screenshots.save(stage, "Widgets/color_picker_" + data.tag.replace(/[^A-Za-z0-9]+/g, "_"))
    }

    function test_a_pick_reports_closes_and_counts_data() {
        return [
            { tag: "another colour", shown: "#000000", row: 1, column: 0, picked: "#ff3b3b" },
            { tag: "the ringed colour again", shown: "#000000", row: 0, column: 7, picked: "#000000" },
        ]
    }

    function test_a_pick_reports_closes_and_counts(data) {
        const button = make_button(data.shown)
        const popup = open_popup(button)
        mouseClick(swatches(popup)[data.row][data.column])
        compare(pickedSpy.count, 1)
        compare(String(pickedSpy.signalArguments[0][0]), data.picked)
        compare(button.popup, null)
        compare(AppState.interaction_count, 1)
        // The well keeps the published colour until its owner changes it.
        compare(String(findChild(button, "color_well").color), data.shown.toLowerCase())
    }

    function test_a_second_opening_leaves_one_picker() {
        const button = make_button("#000000")
        const first = open_popup(button)
        const second = open_popup(button)
        verify(second !== first)
        tryVerify(() => first === null || !first.visible)
        mouseClick(stage, 390, 290)
        tryCompare(button, "popup", null)
        compare(pickedSpy.count, 0)
        compare(AppState.interaction_count, 0)
    }

    // Where the picker opens in the window: below a swatch with room
    // beneath it, above one near the window's bottom, never over the
    // swatch it came from.
    function test_the_picker_opens_below_or_above_its_swatch_data() {
        return [
            { tag: "top", y: 20, where: "below" },
            { tag: "middle", y: 136, where: "below" },
            { tag: "just room below", y: 152, where: "below" },
            { tag: "bottom", y: 262, where: "above" },
        ]
    }

    function test_the_picker_opens_below_or_above_its_swatch(data) {
        const button = make_button("#000000")
        button.y = data.y
        const popup = open_popup(button)
        const top = popup.contentItem.mapToItem(stage, 0, 0).y
        if (data.where === "below")
            compare(top, data.y + 32)
        else
            compare(top + popup.height, data.y)
        verify(top + popup.height <= data.y || top >= data.y + button.height,
               `the picker spans ${top}..${top + popup.height} over its swatch at ${data.y}..${data.y + button.height}`)
        verify(top >= 0 && top + popup.height <= stage.height, `the picker spans ${top}..${top + popup.height}`)
        Screenshots.save(stage, "Widgets/color_picker_at_" + data.tag.replace(/[^A-Za-z0-9]+/g, "_"))
    }

    // A picker taller than the room on either side is kept inside the window.
    function test_a_picker_fitting_neither_way_stays_inside_the_window() {
        const opener = createTemporaryObject(buttonComponent, stage, { y: 100 })
        const popup = tallPickerComponent.createObject(opener, { palette: tall_palette() }) as ColorSwatchPopup
        popup.open()
        tryCompare(popup, "opened", true)
        verify(popup.height > 200, "the picker is " + popup.height + " high")
        const top = popup.contentItem.mapToItem(stage, 0, 0).y
        verify(top >= 8 && top + popup.height <= stage.height - 8, `the picker spans ${top}..${top + popup.height}`)
        popup.close()
    }
}
