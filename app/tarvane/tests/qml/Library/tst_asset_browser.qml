import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase

    name: "AssetBrowser"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: browserComponent

        AssetBrowser {
            width: 350
            height: 547
        }
    }

    readonly property var header_names: ["MediaSubTabs", "AudioSubTabs", "TextSubTabs", "StickerSubTabs",
        "EffectsSubTabs", "TransitionsSubTabs", "TranscriptSubTabs"]
    readonly property var body_names: ["MediaTabBody", "StockLibraryCard", "AiMediaCard", "AudioTabBody",
        "SoundEffectsCard", "StockMusicCard", "AiAudioCard", "TextTabBody", "ShapesTabBody", "EffectsTabBody",
        "TransitionsTabBody", "TranscriptTabBody"]

    function init() {
        LibraryNavigation.category = "media"
        LibraryNavigation.media_source = "local"
        LibraryNavigation.audio_source = "local"
        TestModels.assign(EditorState.project.media, [])
        TestModels.assign(EditorState.project.audio_media, [])
    }

    function open_browser(props) {
        const browser = createTemporaryObject(browserComponent, testCase, props || {})
        verify(browser !== null)
        return browser
    }

    function shown(browser, names) {
        return names.filter(name => findChild(browser, name).active)
    }

    function category_button(browser, label) {
        const row = findChild(browser, "category_buttons")
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].label === label)
                return row.children[i]
        }
        return null
    }

    function chip(header, index) {
        return findChild(header, "chips").itemAt(index)
    }

    function test_category_and_source_choose_header_and_body_data() {
        return [
            { tag: "start-up", category: "media", media: "local", audio: "local", header: "MediaSubTabs", body: "MediaTabBody" },
            { tag: "media stock", category: "media", media: "stock", audio: "local", header: "MediaSubTabs", body: "StockLibraryCard" },
            { tag: "media ai", category: "media", media: "ai", audio: "sfx", header: "MediaSubTabs", body: "AiMediaCard" },
            { tag: "audio local", category: "audio", media: "ai", audio: "local", header: "AudioSubTabs", body: "AudioTabBody" },
            { tag: "audio sfx", category: "audio", media: "local", audio: "sfx", header: "AudioSubTabs", body: "SoundEffectsCard" },
            { tag: "audio stock", category: "audio", media: "local", audio: "stock", header: "AudioSubTabs", body: "StockMusicCard" },
            { tag: "audio ai", category: "audio", media: "local", audio: "ai", header: "AudioSubTabs", body: "AiAudioCard" },
            { tag: "text", category: "text", media: "stock", audio: "sfx", header: "TextSubTabs", body: "TextTabBody" },
            { tag: "stickers", category: "stickers", media: "local", audio: "local", header: "StickerSubTabs", body: "ShapesTabBody" },
            { tag: "effects", category: "effects", media: "local", audio: "local", header: "EffectsSubTabs", body: "EffectsTabBody" },
            { tag: "transitions", category: "transitions", media: "local", audio: "local", header: "TransitionsSubTabs", body: "TransitionsTabBody" },
            { tag: "transcript", category: "transcript", media: "local", audio: "local", header: "TranscriptSubTabs", body: "TranscriptTabBody" },
            { tag: "unknown category", category: "", media: "local", audio: "local", header: null, body: null },
            { tag: "unknown source", category: "media", media: "nowhere", audio: "local", header: "MediaSubTabs", body: null },
        ]
    }

    function test_category_and_source_choose_header_and_body(data) {
        LibraryNavigation.category = data.category
        LibraryNavigation.media_source = data.media
        LibraryNavigation.audio_source = data.audio
        const browser = open_browser()
        compare(shown(browser, header_names), data.header ? [data.header] : [])
        compare(shown(browser, body_names), data.body ? [data.body] : [])
        if (data.body) {
            const body = findChild(browser, data.body).item
            compare(body.mapToItem(browser, 0, 0).x, 113)
            compare(body.mapToItem(browser, 0, 0).y, 53)
            compare([body.width, body.height], [237, 494])
            Screenshots.save(browser, "Library/browser_" + data.tag.replace(/ /g, "_"))
        }
    }

    function test_panel_cells_follow_its_width_data() {
        return [
            { tag: "narrowest", width: 350, body: 237 },
            { tag: "widest", width: 800, body: 687 },
        ]
    }

    function test_panel_cells_follow_its_width(data) {
        const browser = open_browser({ width: data.width })
        compare(browser.body_width, data.body)
        compare(browser.body_height, 547 - 53)
        compare(findChild(browser, "header_cell").width, 112)
        compare(findChild(browser, "header_divider").x, 112)
        compare(findChild(browser, "divider").y, 52)
    }

    // At 200 % on a small screen the panel is a few words wide: the
    // Transcript's one sub-tab gives its column to the words, which run on
    // along each line as in a wider panel rather than one a line; with room
    // again, the column is back.
    function test_a_narrow_panel_gives_the_transcript_words_its_width() {
        LibraryNavigation.category = "transcript"
        TranscriptPanel.tv_set_played({ "1": { media: "7", words: [["alpha", 0, 12], ["bravo", 24, 36]] } },
                                      ["1"], {}, 24, 1)
        const browser = open_browser({ width: 160 })
        const body = findChild(browser, "TranscriptTabBody").item
        waitForRendering(body)
        const alpha = findChild(body, "word_0")
        const bravo = findChild(body, "word_1")
        verify(alpha !== null && bravo !== null)
        compare(bravo.mapToItem(body, 0, 0).y, alpha.mapToItem(body, 0, 0).y)
        verify(bravo.mapToItem(body, 0, 0).x > alpha.mapToItem(body, 0, 0).x)
        verify(!findChild(browser, "header_cell").visible)
        compare([body.mapToItem(browser, 0, 0).x, body.width], [0, 160])
        Screenshots.save(browser, "Library/browser_transcript_narrow")
        browser.width = 350
        verify(findChild(browser, "header_cell").visible)
        compare([body.mapToItem(browser, 0, 0).x, body.width], [113, 237])
        TranscriptPanel.tv_set_played({}, [], {}, 24, 1)
    }

    function test_category_buttons_select_and_highlight() {
        const browser = open_browser({ width: 800 })
        const media = category_button(browser, "Media")
        const audio = category_button(browser, "Audio")
        compare(media.x, 4)
        compare(audio.x, media.x + media.width + 10)
        compare(media.tint, Qt.color("#D4A017"))
        compare(audio.tint, Qt.color("#9AA3B5"))
        mouseMove(audio, audio.width / 2, 26)
        compare(audio.tint, Qt.color("#EEF0F4"))
        mouseMove(media, media.width / 2, 26)
        compare(media.tint, Qt.color("#D4A017"))
        mouseClick(audio, audio.width / 2, 26)
        compare(LibraryNavigation.category, "audio")
        compare(audio.tint, Qt.color("#D4A017"))
        compare(shown(browser, header_names), ["AudioSubTabs"])
        // A button is never narrower than 38 px and otherwise its label + 10.
        for (const label of ["Media", "Audio", "Text", "Stickers", "Effects", "Transitions", "Transcript"]) {
            const button = category_button(browser, label)
            compare(button.width, Math.max(findChild(button, "label").implicitWidth + 10, 38), label)
        }
    }

    // At the panel's least width (the library's at 1280 px and up) every
    // category shows whole, its name unshortened at 9 px or more, and a
    // click on the last one picks it.
    function test_every_category_shows_whole_in_the_narrowest_panel() {
        const browser = open_browser()
        const strip = findChild(browser, "category_strip")
        compare(strip.width, 350)
        waitForItemPolished(findChild(browser, "category_buttons"))
        verify(strip.contentWidth <= strip.width, "the strip still pans: " + strip.contentWidth)
        let right = 0
        for (const label of ["Media", "Audio", "Text", "Stickers", "Effects", "Transitions", "Transcript"]) {
            const button = category_button(browser, label)
            const name = findChild(button, "label")
            const at = button.mapToItem(strip, 0, 0).x
            verify(at >= right, label)
            verify(at + button.width <= strip.width, label + " ends at " + (at + button.width))
            verify(name.font.pixelSize >= 9, label)
            verify(name.implicitWidth <= button.width, label + " is cut")
            right = at + button.width
        }
        const last = category_button(browser, "Transcript")
        mouseClick(last, last.width / 2, 26)
        compare(LibraryNavigation.category, "transcript")
        Screenshots.save(browser, "Library/browser_narrowest_strip")
    }

    // Narrower (the library at 200 % on a 1600 x 1000 screen), where the
    // names would be smaller than 9 px, every category shows whole as its
    // icon alone, named by a tooltip and to assistive technology, and a click
    // picks it; no name is cut off at the panel's edge.
    function test_a_strip_too_narrow_for_the_names_shows_every_icon_whole() {
        const browser = open_browser({ width: 179 })
        const strip = findChild(browser, "category_strip")
        waitForItemPolished(findChild(browser, "category_buttons"))
        verify(strip.contentWidth <= strip.width, "the strip still pans: " + strip.contentWidth)
        let right = 0
        for (const label of ["Media", "Audio", "Text", "Stickers", "Effects", "Transitions", "Transcript"]) {
            const button = category_button(browser, label)
            const at = button.mapToItem(strip, 0, 0).x
            verify(at >= right, label)
            verify(at + button.width <= strip.width, label + " ends at " + (at + button.width))
            compare(findChild(button, "label").visible, false)
            compare(button.Accessible.name, label)
            right = at + button.width
        }
        const effects = category_button(browser, "Effects")
        const tip = findChild(effects, "name_tip")
        mouseMove(effects, effects.width / 2, 26)
        tryCompare(tip, "opened", true)
        compare(tip.text, "Effects")
        mouseClick(effects, effects.width / 2, 26)
        compare(LibraryNavigation.category, "effects")
        Screenshots.save(browser, "Library/browser_icons_strip")
    }

    SignalSpy {
        id: editorSpy

        target: EditorState
        signalName: "invoked"
    }

    // At a narrow window's least library width the Media and Audio tabs'
    // import button is a whole "+" inside the panel (a word cut to "+ I" was
    // shown), still named Import by its tooltip and to assistive technology,
    // and a click imports; a panel with the room shows "+  Import".
    function test_the_import_button_fits_the_narrowest_library_data() {
        return [
            { tag: "media at 160", category: "media", width: 160, caption: "+", tip: true },
            { tag: "audio at 160", category: "audio", width: 160, caption: "+", tip: true },
            { tag: "media at 350", category: "media", width: 350, caption: "+  Import", tip: false },
        ]
    }

    function test_the_import_button_fits_the_narrowest_library(data) {
        LibraryNavigation.category = data.category
        const browser = open_browser({ width: data.width })
        const button = findChild(browser, "import_button")
        const caption = findChild(button, "caption")
        compare(caption.text, data.caption)
        const right = button.mapToItem(browser, button.width, 0).x
        verify(right <= data.width - 8, "the button ends at " + right + " in a panel " + data.width + " wide")
        verify(caption.contentWidth <= button.width - 8, "the caption is cut: " + caption.contentWidth)
        compare(button.Accessible.role, Accessible.Button)
        compare(button.Accessible.name, "Import")
        const tip = findChild(button, "import_tip")
        compare(tip.text, "Import")
        mouseMove(button, button.width / 2, 13)
        if (data.tip)
            tryCompare(tip, "opened", true)
        else
            compare(tip.visible, false)
        editorSpy.clear()
        mouseClick(button)
        compare(editorSpy.count, 1)
        compare(editorSpy.signalArguments[0][0], "import_media")
        Screenshots.save(browser, "Library/import_button_" + data.category + "_" + data.width)
    }

    // The library at 200 % on a 1600 x 1000 screen is 160 px wide, its media
    // body narrower than one tile: every tile and its duration show whole
    // inside the body at every panel width, as many columns as fit.
    function test_media_tiles_lie_whole_inside_the_panel_data() {
        return [
            { tag: "200 % on a small screen", width: 160, columns: 1 },
            { tag: "one tile short", width: 232, columns: 1 },
            { tag: "exactly one tile", width: 233, columns: 1 },
            { tag: "narrowest at 100 %", width: 350, columns: 2 },
            { tag: "wide", width: 800, columns: 6 },
        ]
    }

    function test_media_tiles_lie_whole_inside_the_panel(data) {
        const rows = []
        for (let i = 1; i <= 8; ++i) {
            rows.push(UiRecords.make_media({
                duration_text: "00:05", id: String(i), name: "clip" + i, path: "/media/clip" + i + ".mp4",
                thumbnail: "", duration_frames: 120, height: 1080, width: 1920, uses: 0, has_audio: true,
                is_audio: false, is_image: false, missing: false, has_transcript: false,
            }))
        }
        TestModels.assign(EditorState.project.media, rows)
        const browser = open_browser({ width: data.width })
        const area = findChild(browser, "body_area")
        const tiles = findChild(browser, "media_tiles")
        compare(tiles.count, 8)
        const lefts = new Set()
        for (let i = 0; i < tiles.count; ++i) {
            const tile = tiles.itemAt(i)
            const at = tile.mapToItem(area, 0, 0)
            lefts.add(at.x)
            verify(tile.width > 0, "tile " + i + " is empty")
            verify(at.x >= 0 && at.x + tile.width <= area.width,
                   `tile ${i} spans ${at.x}..${at.x + tile.width} in a body ${area.width} wide`)
            const badge = findChild(tile, "duration_badge")
            if (badge.visible)
                verify(badge.x >= 0 && badge.x + badge.width <= tile.width,
                       `the duration spans ${badge.x}..${badge.x + badge.width} on a tile ${tile.width} wide`)
        }
        compare(lefts.size, data.columns)
        Screenshots.save(browser, "Library/media_tiles_at_" + data.width)
    }

    // Narrower than the icons the strip is wider than the panel; any wheel
    // turn over it moves it sideways, 60 px a notch, up to its end.
    function test_the_wheel_scrolls_the_category_strip() {
        const browser = open_browser({ width: 160 })
        const strip = findChild(browser, "category_strip")
        waitForItemPolished(findChild(browser, "category_buttons"))
        const end = strip.contentWidth - strip.width
        verify(end > 0)
        mouseWheel(strip, 100, 26, 0, -120)
        compare(strip.contentX, Math.min(60, end))
        mouseWheel(strip, 100, 26, 0, 120)
        compare(strip.contentX, 0)
        mouseWheel(strip, 100, 26, -120, 0)
        compare(strip.contentX, Math.min(60, end))
        for (let i = 0; i < 10; ++i)
            mouseWheel(strip, 100, 26, 0, -120)
        compare(strip.contentX, end)
        // The last button ends 4 px in from the strip's end, as the first begins.
        const last = category_button(browser, "Transcript")
        compare(last.mapToItem(strip, 0, 0).x + last.width, strip.width - 4)
    }

    function test_sources_are_remembered_per_category() {
        const browser = open_browser()
        LibraryNavigation.category = "audio"
        const audio_tabs = findChild(browser, "AudioSubTabs").item
        compare(chip(audio_tabs, 0).selected, true)
        mouseClick(chip(audio_tabs, 2))
        compare(LibraryNavigation.audio_source, "stock")
        compare(shown(browser, body_names), ["StockMusicCard"])
        LibraryNavigation.category = "media"
        compare(LibraryNavigation.media_source, "local")
        const media_tabs = findChild(browser, "MediaSubTabs").item
        mouseClick(chip(media_tabs, 1))
        compare(LibraryNavigation.media_source, "stock")
        compare(LibraryNavigation.audio_source, "stock")
        LibraryNavigation.category = "text"
        LibraryNavigation.category = "audio"
        const again = findChild(browser, "AudioSubTabs").item
        compare(chip(again, 2).selected, true)
        compare(chip(again, 0).selected, false)
    }

    function test_sub_tab_chips_data() {
        return [
            { tag: "media", category: "media", labels: ["Local", "Stock", "AI media"] },
            { tag: "audio", category: "audio", labels: ["Local", "Sound effects", "Stock music", "AI generated"] },
            { tag: "text", category: "text", labels: ["Add text"] },
            { tag: "stickers", category: "stickers", labels: ["Shapes"] },
            { tag: "effects", category: "effects", labels: ["All effects"] },
            { tag: "transitions", category: "transitions", labels: ["All transitions"] },
            { tag: "transcript", category: "transcript", labels: ["Words"] },
        ]
    }

    function test_sub_tab_chips(data) {
        LibraryNavigation.category = data.category
        const browser = open_browser()
        const header = findChild(browser, header_names.find(n => findChild(browser, n).active)).item
        const chips = findChild(header, "chips")
        compare(chips.count, data.labels.length)
        for (let i = 0; i < data.labels.length; ++i) {
            const item = chips.itemAt(i)
            compare(item.label, data.labels[i])
            compare([item.x, item.y, item.width, item.height], [4, 8 + 32 * i, 104, 28])
        }
        compare(chips.itemAt(0).selected, true)
        // A single tab never moves anything when clicked.
        mouseClick(chips.itemAt(0))
        compare(LibraryNavigation.category, data.category)
    }

    function test_chip_looks() {
        const browser = open_browser()
        const header = findChild(browser, "MediaSubTabs").item
        const selected = chip(header, 0)
        const other = chip(header, 1)
        compare(selected.color, Qt.color("#14FFFFFF"))
        compare(findChild(selected, "label").color, Qt.color("#D4A017"))
        compare(other.color, Qt.color("transparent"))
        compare(findChild(other, "label").color, Qt.color("#9AA3B5"))
        mouseMove(other, 20, 10)
        compare(other.color, Qt.color("#0AFFFFFF"))
        compare(findChild(other, "label").color, Qt.color("#EEF0F4"))
        mouseMove(selected, 20, 10)
        compare(selected.color, Qt.color("#14FFFFFF"))
    }

    function test_coming_soon_card_centres_its_group() {
        LibraryNavigation.media_source = "stock"
        const browser = open_browser()
        const card = findChild(browser, "StockLibraryCard").item
        const circle = findChild(card, "circle")
        const title = findChild(card, "title")
        const description = findChild(card, "description")
        compare(title.text, "Stock library")
        compare([circle.width, circle.height, circle.radius], [56, 56, 28])
        compare(circle.x, 24 + (card.width - 48 - 56) / 2)
        compare(title.y - (circle.y + 56), 20)
        compare(description.y - (title.y + title.height), 8)
        const content = 84 + title.height + description.height
        compare(circle.y, 24 + (card.height - 48 - content) / 2)
        const before = circle.y
        browser.height += 100
        compare(circle.y, before + 50)
        // Too low an area: the group starts at the top padding.
        browser.height = 120
        compare(circle.y, 24)
        verify(description.lineCount > 1)
    }
}
