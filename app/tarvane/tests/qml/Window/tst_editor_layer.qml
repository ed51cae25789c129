import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.TestSupport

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
        AssistantFixture.reset()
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
        // The timeline at its least: its toolbar, ruler and one lane.
        compare(findChild(layer, "TimelinePanel").height, layer.timeline_compact)
    }

    // The window's least size is that of the panels at their least sizes,
    // whatever sizes they were dragged to, so a window restored from
    // maximised can always take its former size.
    function test_the_minimum_size_leaves_out_the_dragged_sizes() {
        const layer = open_layer()
        const least = [layer.minimum_width, layer.minimum_height]
        verify(least[0] <= 1280 && least[1] <= 800, least)
        layer.sizes.library_width = 800
        layer.sizes.inspector_width = 600
        layer.sizes.assistant_width = 500
        layer.sizes.timeline_height = 800
        compare([layer.minimum_width, layer.minimum_height], least)
    }

    // At the size the editor opens at, the player keeps its whole transport
    // row but the end time: the zoom badge stays beside the buttons.
    function test_the_opening_size_keeps_the_zoom_badge_data() {
        return [
            { tag: "assistant shown", assistant: true },
            { tag: "assistant hidden", assistant: false },
        ]
    }

    function test_the_opening_size_keeps_the_zoom_badge(data) {
        AppState.assistant_visible = data.assistant
        const layer = open_layer()
        layer.width = 1280
        layer.height = 800
        const player = findChild(layer, "PreviewPlayer")
        verify(player.width >= player.minimum_width, player.width)
        verify(findChild(player, "zoom_badge").visible)
    }

    // A window held to a small screen (here the available sizes of common
    // screens at 200 %) is smaller than the panels' own sizes: every panel
    // still lies whole inside it, side by side. The side panels give way
    // first and the preview keeps its transport row while they can; the
    // timeline gives way before the panel row. The panels' own sizes stay,
    // and come back with the room.
    function test_a_small_window_keeps_every_panel_inside_data() {
        return [
            { tag: "1920 x 1080", width: 960, height: 540, assistant: true, transport: true, row: true },
            { tag: "1600 x 1000", width: 800, height: 500, assistant: true, transport: true, row: true },
            { tag: "1600 x 1000, assistant hidden", width: 800, height: 500, assistant: false, transport: true,
              row: true },
            { tag: "1280 x 720", width: 640, height: 360, assistant: true, transport: false, row: true },
            { tag: "1024 x 600", width: 512, height: 300, assistant: true, transport: false, row: true },
            { tag: "800 x 480", width: 400, height: 240, assistant: true, transport: false, row: false },
        ]
    }

    function test_a_small_window_keeps_every_panel_inside(data) {
        AppState.assistant_visible = data.assistant
        const layer = open_layer()
        layer.width = data.width
        layer.height = data.height
        const names = ["AssetBrowser", "PreviewPlayer", "InspectorPanel"].concat(data.assistant ? ["AssistantPanel"] : [])
        let right = 8
        for (const name of names) {
            const panel = findChild(layer, name)
            const box = panel.mapToItem(layer, 0, 0, panel.width, panel.height)
            verify(box.x >= right, name + " starts at " + box.x + ", the panel before it ends at " + right)
            verify(box.width > 0, name)
            verify(box.y >= 40 && box.y + box.height <= data.height - 8, name + ": " + box.y + " + " + box.height)
            right = box.x + box.width
        }
        verify(right <= data.width - 8, "the row ends at " + right)
        const timeline = findChild(layer, "TimelinePanel")
        const lane = timeline.mapToItem(layer, 0, 0, timeline.width, timeline.height)
        verify(lane.height > 0)
        compare(lane.y + lane.height, data.height - 8)
        const player = findChild(layer, "PreviewPlayer")
        compare(player.width >= player.minimum_width, data.transport, "preview " + player.width)
        compare(player.height >= layer.row_minimum_height, data.row, "row " + player.height)
        // Panels of the same own width give way alike.
        compare(findChild(layer, "InspectorPanel").width, findChild(layer, "AssetBrowser").width)
        compare([layer.sizes.library_width, layer.sizes.inspector_width, layer.sizes.assistant_width,
                 layer.sizes.timeline_height], [350, 350, 350, 400])
        layer.width = 1600
        layer.height = 1000
        compare(geometry(layer, "InspectorPanel")[2], 350)
        compare(geometry(layer, "TimelinePanel")[3], 400)
    }

    // Drags `bar` by `travel` along its axis, as a person does, in steps.
    function drag_bar(layer, bar, travel, vertical) {
        const start = bar.mapToItem(layer, 2, 2)
        mousePress(layer, start.x, start.y)
        for (let step = 1; step <= 4; ++step) {
            const t = travel * step / 4
            mouseMove(layer, vertical ? start.x + t : start.x, vertical ? start.y : start.y + t, -1, Qt.LeftButton)
        }
        mouseRelease(layer, vertical ? start.x + travel : start.x, vertical ? start.y : start.y + travel)
    }

    // A narrow window (a 1080p screen at 200 %): the side panels' bars go
    // below 350, so a drag widens the preview by what the dragged panel
    // gives up, and the other panels stay as they were shown; with the
    // assistant hidden the preview takes its room.
    function test_a_narrow_window_lets_the_preview_be_widened_data() {
        return [
            { tag: "library dragged left", assistant: true, bar: "library_splitter", travel: -1000, panel: "AssetBrowser" },
            { tag: "inspector dragged right", assistant: true, bar: "inspector_splitter", travel: 40, panel: "InspectorPanel" },
            { tag: "assistant dragged right", assistant: true, bar: "assistant_splitter", travel: 1000, panel: "AssistantPanel" },
            { tag: "assistant hidden, inspector dragged right", assistant: false, bar: "inspector_splitter", travel: 1000,
              panel: "InspectorPanel" },
        ]
    }

    function test_a_narrow_window_lets_the_preview_be_widened(data) {
        const layer = open_layer()
        layer.width = 960
        layer.height = 540
        verify(layer.narrow_window)
        const beside = [geometry(layer, "AssetBrowser")[2], geometry(layer, "InspectorPanel")[2]]
        const opened = geometry(layer, "PreviewPlayer")[2]
        AppState.assistant_visible = data.assistant
        if (!data.assistant) {
            // The library and the inspector keep their widths; the preview
            // gets the assistant's room and its bar.
            compare([geometry(layer, "AssetBrowser")[2], geometry(layer, "InspectorPanel")[2]], beside)
            compare(geometry(layer, "PreviewPlayer")[2], 944 - 10 - beside[0] - beside[1])
            verify(geometry(layer, "PreviewPlayer")[2] > 2 * opened, geometry(layer, "PreviewPlayer")[2])
        }
        const names = ["AssetBrowser", "InspectorPanel"].concat(data.assistant ? ["AssistantPanel"] : [])
        const before = {}
        for (const name of names)
            before[name] = geometry(layer, name)[2]
        const preview = geometry(layer, "PreviewPlayer")[2]
        let bar = findChild(layer, data.bar)
        if (bar.item !== undefined)
            bar = bar.item
        drag_bar(layer, bar, data.travel, true)
        const given = before[data.panel] - geometry(layer, data.panel)[2]
        compare(geometry(layer, data.panel)[2], Math.max(layer.side_floor, before[data.panel] - Math.abs(data.travel)))
        verify(given > 0, data.panel + " gave up " + given)
        compare(geometry(layer, "PreviewPlayer")[2], preview + given)
        for (const name of names) {
            if (name !== data.panel)
                compare(geometry(layer, name)[2], before[name], name)
        }
        // Dragged back, the preview gives the room back, down to its least width.
        drag_bar(layer, bar, -data.travel, true)
        verify(geometry(layer, "PreviewPlayer")[2] >= layer.preview_minimum)
        compare(geometry(layer, data.panel)[2] + geometry(layer, "PreviewPlayer")[2], before[data.panel] + preview)
    }

    // The opening size and a whole 1080p screen at 100 % are not narrow: the
    // side panels keep 350 as their bars' least, and the layout is as it was
    // (at 1280 the side panels give way alike to keep the preview's least).
    function test_a_wide_window_keeps_its_layout_data() {
        return [
            { tag: "1280 x 800", width: 1280, height: 800, assistant: true },
            { tag: "1280 x 800, assistant hidden", width: 1280, height: 800, assistant: false },
            { tag: "1920 x 1080", width: 1920, height: 1080, assistant: true },
        ]
    }

    function test_a_wide_window_keeps_its_layout(data) {
        AppState.assistant_visible = data.assistant
        const layer = open_layer()
        layer.width = data.width
        layer.height = data.height
        verify(!layer.narrow_window)
        const panels = data.assistant ? 3 : 2
        const space = data.width - 16 - 5 * panels
        const side = Math.min(350, Math.floor(160 + 190 * (space - 3 * 160 - layer.preview_minimum)
                                                 / (3 * 190)))
        for (const name of ["AssetBrowser", "InspectorPanel"].concat(data.assistant ? ["AssistantPanel"] : []))
            compare(geometry(layer, name)[2], data.assistant ? side : 350, name)
        compare(geometry(layer, "PreviewPlayer")[2], space - panels * (data.assistant ? side : 350))
        drag_bar(layer, findChild(layer, "library_splitter"), -1000, true)
        compare(layer.sizes.library_width, 350)
    }

    // A window too short for a timeline of 280 over a panel row as tall (the
    // whole screen at 200 % or 150 %): the default leaves the panel row half
    // the height, the timeline's bar takes the timeline down to its toolbar,
    // ruler and one lane, which gives the preview the rest, and up to what
    // leaves the panels their least height.
    function test_a_short_window_shares_its_height_data() {
        return [
            { tag: "1920 x 1080 at 200 %", width: 960, height: 540 },
            { tag: "1366 x 768 at 150 %", width: 910, height: 512 },
            { tag: "1280 x 720 at 200 %", width: 640, height: 360 },
        ]
    }

    function test_a_short_window_shares_its_height(data) {
        const layer = open_layer()
        layer.width = data.width
        layer.height = data.height
        const rows = data.height - 40 - 5 - 8
        const row = findChild(layer, "panel_row")
        const timeline = findChild(layer, "TimelinePanel")
        const player = findChild(layer, "PreviewPlayer")
        verify(row.height >= Math.floor(rows / 2), "row " + row.height)
        verify(timeline.height >= layer.timeline_compact, "timeline " + timeline.height)
        compare(row.height + timeline.height, rows)
        const opened = player.viewport_height

        const bar = findChild(layer, "timeline_splitter")
        drag_bar(layer, bar, 1000, false)
        compare(timeline.height, layer.timeline_compact)
        compare(row.height, rows - layer.timeline_compact)
        verify(player.viewport_height > opened, player.viewport_height + " after " + opened)

        drag_bar(layer, bar, -1000, false)
        compare(row.height, layer.row_minimum_height)
        compare(player.height, row.height)
    }

    // With no AI provider set up, on a 1080p screen at 200 %: the setup card
    // scrolls inside the assistant panel rather than hold the panel row
    // high, so the timeline keeps a lane and its bar moves both ways.
    function test_the_setup_card_leaves_the_timeline_its_bar() {
        AssistantFixture.set_configured(false)
        AssistantFixture.set_config_path("/home/ana/.tarvane/config.toml")
        const layer = open_layer()
        layer.width = 960
        layer.height = 540
        const assistant = findChild(layer, "AssistantPanel").item
        const card = findChild(assistant, "AssistantSetupCard")
        const card_scroll = findChild(assistant, "setup_scroll")
        verify(card.item !== null)
        // The card's column is laid out on the next frame.
        tryVerify(() => card.implicitHeight > 64, 5000)
        const rows = 540 - 40 - 5 - 8
        const timeline = findChild(layer, "TimelinePanel")
        verify(layer.row_minimum_height <= rows - layer.timeline_compact, layer.row_minimum_height)
        verify(timeline.height >= layer.timeline_compact, timeline.height)
        const bar = findChild(layer, "timeline_splitter")
        drag_bar(layer, bar, -1000, false)
        compare(findChild(layer, "panel_row").height, layer.row_minimum_height)
        verify(timeline.height > layer.timeline_compact, timeline.height)
        // The card is cut short and scrolls; the composer stays whole below it.
        verify(card_scroll.height < card.implicitHeight, card_scroll.height + " of " + card.implicitHeight)
        verify(card_scroll.height > 0)
        const bottom = findChild(assistant, "bottom_area")
        compare(bottom.y + bottom.height, assistant.height)
        verify(card_scroll.y + card_scroll.height <= bottom.y)
        card_scroll.flickable.contentY = card.implicitHeight - card_scroll.height
        verify(card_scroll.flickable.contentY > 0)
        // A taller row shows more of it.
        const cut = card_scroll.height
        drag_bar(layer, bar, 1000, false)
        compare(timeline.height, layer.timeline_compact)
        tryVerify(() => card_scroll.height > cut, 5000)
    }

    // The size the editor opens at and the whole of a 1080p screen at 100 %
    // keep the timeline's default height; a bar dragged there stops at 280.
    function test_a_tall_window_keeps_the_default_timeline_data() {
        return [
            { tag: "1280 x 800", width: 1280, height: 800 },
            { tag: "1920 x 1080", width: 1920, height: 1080 },
        ]
    }

    function test_a_tall_window_keeps_the_default_timeline(data) {
        const layer = open_layer()
        layer.width = data.width
        layer.height = data.height
        compare(geometry(layer, "TimelinePanel")[3], 400)
        compare(geometry(layer, "panel_row")[3], data.height - 53 - 400)
        drag_bar(layer, findChild(layer, "timeline_splitter"), 1000, false)
        compare(geometry(layer, "TimelinePanel")[3], 280)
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
