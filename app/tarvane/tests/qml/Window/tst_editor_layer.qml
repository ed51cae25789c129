import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals

TestCase {
    id: testCase

    name: "EditorLayer"
    width: 1600
    height: 1000
    visible: true
    when: windowShown

    Component {
        id: layerComponent

        EditorLayer {
            width: 1600
            height: 1000
            sizes: PanelSizes {}
        }
    }

    function init() {
        AppState.assistant_visible = true
    }

    function open_layer() {
        const layer = createTemporaryObject(layerComponent, testCase)
        verify(layer !== null)
        return layer
    }

    function geometry(layer, name) {
        const item = findChild(layer, name)
        verify(item !== null, name)
        return [item.x, item.y, item.width, item.height]
    }

    // At its own minimum size the layer keeps every panel at least at its
    // own minimum: no panel of the upper row collapses.
    function test_the_minimum_size_keeps_every_panel_data() {
        return [
            { tag: "assistant shown", assistant: true },
            { tag: "assistant hidden", assistant: false },
        ]
    }

    function test_the_minimum_size_keeps_every_panel(data) {
        AppState.assistant_visible = data.assistant
        const layer = open_layer()
        layer.width = layer.minimum_width
        layer.height = layer.minimum_height
        const player = findChild(layer, "PreviewPlayer")
        const library = findChild(layer, "AssetBrowser")
        verify(player.width >= player.minimum_width, player.width)
        verify(player.height >= player.minimum_height, player.height)
        verify(library.height >= library.implicitHeight, library.height)
        compare(findChild(layer, "InspectorPanel").height, player.height)
        if (data.assistant) {
            const assistant = findChild(layer, "AssistantPanel")
            verify(assistant.height >= assistant.item.minimum_height, assistant.height)
            const bottom = findChild(assistant.item, "bottom_area")
            compare(bottom.y + bottom.height, assistant.height)
        }
        compare(findChild(layer, "TimelinePanel").height, 400)
    }

    function test_panel_geometry_data() {
        return [
            { tag: "assistant shown", assistant: true, expected: {
                body: [0, 40, 1600, 960], panel_row: [8, 0, 1584, 547],
                AssetBrowser: [0, 0, 350, 547], library_splitter: [350, 0, 5, 547],
                PreviewPlayer: [355, 0, 519, 547], inspector_splitter: [874, 0, 5, 547],
                InspectorPanel: [879, 0, 350, 547], assistant_splitter: [1229, 0, 5, 547],
                AssistantPanel: [1234, 0, 350, 547], timeline_splitter: [8, 547, 1584, 5],
                TimelinePanel: [8, 552, 1584, 400] } },
            { tag: "assistant hidden", assistant: false, expected: {
                PreviewPlayer: [355, 0, 874, 547], inspector_splitter: [1229, 0, 5, 547],
                InspectorPanel: [1234, 0, 350, 547] } },
        ]
    }

    function test_panel_geometry(data) {
        AppState.assistant_visible = data.assistant
        const layer = open_layer()
        for (const name in data.expected)
            compare(geometry(layer, name), data.expected[name], name)
        compare(geometry(layer, "TopBar"), [0, 0, 1600, 40])
        compare(findChild(layer, "AssistantPanel").active, data.assistant)
    }

    function test_a_taller_timeline_shortens_the_row() {
        const layer = open_layer()
        layer.sizes.timeline_height = 800
        compare(geometry(layer, "panel_row")[3], 147)
        compare(geometry(layer, "TimelinePanel")[1], 152)
    }

    function test_splitter_drags_data() {
        // travel is the pointer's move along the bar's axis.
        return [
            { tag: "library right, capped", bar: "library_splitter", size: "library_width", travel: 1000, expected: 800,
              assistant: false },
            // The side panels stop where the preview would lose its transport row.
            { tag: "library right, stops at the preview's least", bar: "library_splitter", size: "library_width",
              travel: 1000, expected: "preview least" },
            { tag: "inspector left, stops at the preview's least", bar: "inspector_splitter", size: "inspector_width",
              travel: -1000, expected: "preview least" },
            { tag: "assistant left, stops at the preview's least", bar: "assistant_splitter", size: "assistant_width",
              travel: -1000, expected: "preview least" },
            { tag: "library left, floored", bar: "library_splitter", size: "library_width", travel: -300, expected: 350 },
            { tag: "library right", bar: "library_splitter", size: "library_width", travel: 120, expected: 470 },
            { tag: "inspector left grows", bar: "inspector_splitter", size: "inspector_width", travel: -100, expected: 450 },
            { tag: "inspector right floored", bar: "inspector_splitter", size: "inspector_width", travel: 200, expected: 350 },
            { tag: "assistant left grows", bar: "assistant_splitter", size: "assistant_width", travel: -100, expected: 450 },
            { tag: "assistant right floored", bar: "assistant_splitter", size: "assistant_width", travel: 1000, expected: 350 },
            { tag: "timeline up grows", bar: "timeline_splitter", size: "timeline_height", travel: -200, expected: 600 },
            { tag: "timeline down floored", bar: "timeline_splitter", size: "timeline_height", travel: 300, expected: 280 },
            { tag: "timeline up capped", bar: "timeline_splitter", size: "timeline_height", travel: -500, expected: 800 },
        ]
    }

    function test_splitter_drags(data) {
        AppState.assistant_visible = data.assistant !== false
        const layer = open_layer()
        let bar = findChild(layer, data.bar)
        if (bar.item !== undefined)
            bar = bar.item
        const vertical = data.size !== "timeline_height"
        // Pointer positions in the layer's fixed coordinates: the bar itself
        // follows the panel edge while it is dragged.
        const start = bar.mapToItem(layer, 2, 2)
        mousePress(layer, start.x, start.y)
        for (let step = 1; step <= 4; ++step) {
            const t = data.travel * step / 4
            mouseMove(layer, vertical ? start.x + t : start.x, vertical ? start.y : start.y + t, -1, Qt.LeftButton)
        }
        mouseRelease(layer, vertical ? start.x + data.travel : start.x, vertical ? start.y : start.y + data.travel)
        if (data.expected === "preview least") {
            verify(layer.preview_minimum > 100)
            fuzzyCompare(layer.preview_width, layer.preview_minimum, 1e-3)
        } else {
            compare(layer.sizes[data.size], data.expected)
        }
    }

    function test_a_right_button_drag_changes_nothing() {
        const layer = open_layer()
        const start = findChild(layer, "library_splitter").mapToItem(layer, 2, 2)
        mousePress(layer, start.x, start.y, Qt.RightButton)
        mouseMove(layer, start.x + 200, start.y, -1, Qt.RightButton)
        mouseRelease(layer, start.x + 200, start.y, Qt.RightButton)
        compare(layer.sizes.library_width, 350)
    }

    function test_hiding_the_assistant_keeps_its_width() {
        const layer = open_layer()
        layer.sizes.assistant_width = 600
        AppState.assistant_visible = false
        compare(findChild(layer, "AssistantPanel").item, null)
        AppState.assistant_visible = true
        compare(geometry(layer, "AssistantPanel")[2], 600)
        compare(findChild(layer, "AssistantPanel").item.width, 600)
    }

    function test_a_splitter_lights_up_under_the_pointer() {
        const layer = open_layer()
        const bar = findChild(layer, "library_splitter")
        compare(String(bar.color), "#12161f")
        mouseMove(bar, 2, 100)
        tryCompare(bar, "color", Qt.color("#1C2230"))
        mouseMove(layer, 800, 500)
        tryCompare(bar, "color", Qt.color("#12161F"))
    }
}
