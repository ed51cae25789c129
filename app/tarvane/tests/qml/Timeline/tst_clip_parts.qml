import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

TestCase {
    id: testCase
    name: "TimelineClipParts"
    width: 900
    height: 200
    visible: true
    when: windowShown

    Component {
        id: clipComponent
        TimelineClip {
            track_id: "1"
            track_kind: 0
            track_color: "#4A6FA5"
            lane_index: 0
            px_per_frame: 2
            clip_height: 55
        }
    }

    // Watched only once the clip exists: a spy's script would otherwise run
    // inside the binding that asks for the keyframe frames.
    SignalSpy {
        id: keyframeSpy
        signalName: "invoked"
    }

    SignalSpy {
        id: inspectorSpy
        target: InspectorState
        signalName: "invoked"
    }

    // 100 frames at 30 fps, 200 px wide at the default zoom of 2.
    function clip(fields) {
        return Object.assign({id: "10", start: 0, duration: 100, start_num: 30, start_den: 1,
                              duration_num: 30, duration_den: 1, volume: 1, speed: 1,
                              name: "beach", duration_text: "3.3s"}, fields)
    }

    readonly property var answeredTiles: [{image: "", x: -10, width: 100}, {image: "", x: 90, width: 100}]

    function initTestCase() {
        TestGlobals.answer_strips(StripState, testCase.answeredTiles)
    }

    function init() {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1,
            tracks: [{id: "1", kind: 0, clips: [clip({})]}]}}))
        EditorCommands.clear_selection()
        const view = TimelineInteraction
        view.drag_clip = ""
        view.drag_track = ""
        view.trim_clip = ""
        view.trim_track = ""
        view.scroll_x = 0
        view.viewport_width = 800
        TestGlobals.strip_requests()
        keyframeSpy.target = null
        keyframeSpy.clear()
        inspectorSpy.clear()
    }

    function makeClip(record, properties) {
        const element = createTemporaryObject(clipComponent, testCase,
            Object.assign({clip: UiRecords.make_clip(clip(record))}, properties || {}))
        verify(element !== null)
        return element
    }

    function part(element, name) {
        const loader = findChild(element, name)
        return loader && loader.active ? loader.item : null
    }

    // The parts in drawing order.
    readonly property var partNames: ["ClipFilmstrip", "ClipWaveformBand", "ClipWaveform",
        "ClipVolumeEnvelope", "ClipBeatTicks", "ClipFadeInShade", "ClipFadeOutShade",
        "ClipSolidFill", "ClipShapeSwatch", "ClipCaption", "ClipTitleStrip", "ClipStartTrimGrip",
        "ClipEndTrimGrip", "ClipFadeKnobs", "ClipSelectionOutline", "ClipKeyframeMarks",
        "ClipKeyframeLanding"]

    function shown(element) {
        const found = []
        for (const name of partNames)
            if (part(element, name) !== null)
                found.push(name)
        return found
    }

    function select() {
        UiState.set_selection(UiRecords.make_selection({clip: "10", track: "1", clips: ["10"]}))
    }

    function calls(spy, name) {
        const found = []
        for (let i = 0; i < spy.count; ++i)
            if (spy.signalArguments[i][0] === name)
                found.push(spy.signalArguments[i][1])
        return found
    }

    function kids(item) {
        const found = []
        for (let i = 0; i < item.children.length; ++i)
            found.push(item.children[i])
        return found
    }

    function tiles(item) {
        return kids(item).filter(c => c.fill_mode !== undefined)
    }

    function requests(name) {
        const found = []
        const all = TestGlobals.strip_requests()
        for (let i = 0; i < all.length; ++i)
            if (all[i][0] === name)
                found.push(all[i].slice(1))
        return found
    }

    // ----- which parts exist -----

    function test_parts_by_kind_of_clip_data() {
        return [
            {tag: "video media with sound", kind: 0, fields: {media: "7", has_audio: true},
             parts: ["ClipFilmstrip", "ClipWaveformBand", "ClipTitleStrip"]},
            {tag: "video media without sound", kind: 0, fields: {media: "7"}, parts: ["ClipFilmstrip", "ClipTitleStrip"]},
            {tag: "audio media", kind: 1, fields: {media: "7", has_audio: true}, parts: ["ClipWaveform", "ClipTitleStrip"]},
            {tag: "audio media with keyed volume, beats and fades", kind: 1,
             fields: {media: "7", has_volume_keys: true, beats: [20], fade_in: 0.5, fade_out: 0.5},
             parts: ["ClipWaveform", "ClipVolumeEnvelope", "ClipBeatTicks", "ClipFadeInShade", "ClipFadeOutShade", "ClipTitleStrip"]},
            {tag: "solid", kind: 0, fields: {kind: "solid", fill: "#80FF0000"}, parts: ["ClipSolidFill", "ClipTitleStrip"]},
            {tag: "rectangle", kind: 3, fields: {kind: "rect"}, parts: ["ClipShapeSwatch", "ClipTitleStrip"]},
            {tag: "ellipse", kind: 3, fields: {kind: "ellipse"}, parts: ["ClipShapeSwatch", "ClipTitleStrip"]},
            {tag: "another case is no shape", kind: 3, fields: {kind: "Rect"}, parts: ["ClipTitleStrip"]},
            {tag: "text on a text track", kind: 2, fields: {kind: "text", text: "Hi"},
             parts: ["ClipCaption", "ClipTitleStrip"]},
            {tag: "40 px has no strip", kind: 1, zoom: 0.4,
             fields: {media: "7", has_volume_keys: true}, parts: ["ClipWaveform"]},
            {tag: "40.01 px has both", kind: 1, zoom: 0.4001,
             fields: {media: "7", has_volume_keys: true}, parts: ["ClipWaveform", "ClipVolumeEnvelope", "ClipTitleStrip"]},
            {tag: "24 px has no beats or fades", kind: 1, zoom: 0.24,
             fields: {media: "7", beats: [20], fade_in: 3}, parts: ["ClipWaveform"]}
        ]
    }

    function test_parts_by_kind_of_clip(data) {
        const element = makeClip(data.fields, {track_kind: data.kind,
                                               px_per_frame: data.zoom || 2})
        compare(shown(element), data.parts)
    }

    function test_selected_parts_and_what_a_drag_removes() {
        const element = makeClip({media: "7"}, {track_kind: 1})
        select()
        compare(shown(element), ["ClipWaveform", "ClipTitleStrip", "ClipStartTrimGrip", "ClipEndTrimGrip", "ClipFadeKnobs", "ClipSelectionOutline", "ClipKeyframeMarks"])
        TimelineInteraction.drag_track = "1"
        TimelineInteraction.drag_clip = "10"
        compare(shown(element), ["ClipWaveform", "ClipTitleStrip", "ClipStartTrimGrip", "ClipEndTrimGrip", "ClipSelectionOutline"])
    }

    // ----- strips -----

    function test_the_filmstrip_asks_for_the_visible_columns() {
        TimelineInteraction.scroll_x = -300
        const element = makeClip({media: "7", source_in_s: 1.5, speed: 2}, {track_kind: 0})
        const asked = requests("request_filmstrip")
        verify(asked.length > 0)
        compare(asked[asked.length - 1], ["7", 1.5, 100, 30, 1, 2, 2, 1, 4, false, [], StripState.strip_revision])
        const strip = part(element, "ClipFilmstrip")
        const placed = tiles(strip)
        compare(placed.length, 2)
        compare([placed[0].x, placed[0].y, placed[0].width, placed[0].height], [-10, 0, 100, 55])
        compare(placed[1].x, 90)
        compare(findChild(placed[0], "picture").fillMode, Image.PreserveAspectCrop)
        compare(placed[0].opacity, 1)
        // A delivery of tiles asks again.
        TestGlobals.set(StripState, "strip_revision", StripState.strip_revision + 1)
        verify(requests("request_filmstrip").length > 0)
        TimelineInteraction.drag_track = "1"
        TimelineInteraction.drag_clip = "10"
        compare(placed[0].opacity, 0.35)
    }

    // A tile cut short at a clip's head draws its picture as large as the
    // next tile's and shows its left part.
    function test_a_tile_cut_short_shows_the_left_part_of_a_full_size_picture() {
        TestGlobals.answer_strips(StripState, [{image: "", x: 0, width: 40, picture_width: 100},
                                               {image: "", x: 40, width: 100}])
        try {
            const placed = tiles(part(makeClip({media: "7"}, {track_kind: 0}), "ClipFilmstrip"))
            compare(placed.length, 2)
            compare([placed[0].x, placed[0].width, findChild(placed[0], "picture").width, placed[0].clip],
                    [0, 40, 100, true])
            compare([placed[1].x, placed[1].width, findChild(placed[1], "picture").width, placed[1].clip],
                    [40, 100, 100, false])
        } finally {
            TestGlobals.answer_strips(StripState, testCase.answeredTiles)
        }
    }

    function test_the_waveform_band_of_a_video_clip() {
        const element = makeClip({media: "7", has_audio: true}, {track_kind: 0})
        verify(requests("request_waveform").length > 0)
        const band = part(element, "ClipWaveformBand")
        fuzzyCompare(band.y, 36.3, 1e-4)
        fuzzyCompare(band.height, 18.7, 1e-4)
        compare(band.width, 200)
        compare(UiFormat.alpha_byte(band.color.a), 56)
        const clipper = findChild(band, "band_clip")
        verify(clipper.clip)
        const placed = tiles(clipper.children[0])
        compare(placed.length, 2)
        fuzzyCompare(placed[0].height, 18.7, 1e-4)
        compare(placed[0].opacity, 0.85)
        compare(findChild(placed[0], "picture").fillMode, Image.Stretch)
    }

    function test_a_tall_clip_caps_the_band_at_26() {
        const element = makeClip({media: "7", has_audio: true}, {track_kind: 0, clip_height: 100})
        const band = part(element, "ClipWaveformBand")
        compare([band.y, band.height], [74, 26])
    }

    function test_the_audio_waveform_fills_the_body() {
        const element = makeClip({media: "7"}, {track_kind: 1})
        const placed = tiles(part(element, "ClipWaveform"))
        compare(placed.length, 2)
        compare(placed[0].height, 55)
        compare(findChild(placed[0], "picture").fillMode, Image.Stretch)
    }

    // ----- envelope, beats, fades -----

    function test_the_volume_envelope_and_its_dots() {
        const element = makeClip({media: "7", has_volume_keys: true,
                                  volume_path: "M 0.0 500.0 L 1000.0 0.0",
                                  kf_volume: [{tick: 0, value: 1}, {tick: 50, value: 2.5},
                                              {tick: 80, value: -1}]},
                                 {track_kind: 1})
        const envelope = part(element, "ClipVolumeEnvelope")
        compare(envelope.opacity, 0.9)
        const dots = kids(envelope).filter(c => c.frame !== undefined)
        compare(dots.length, 3)
        compare([dots[0].x, dots[0].y, dots[0].width, dots[0].radius], [-3, 24.5, 6, 3])
        compare([dots[1].x, dots[1].y], [97, -3])
        compare([dots[2].x, dots[2].y], [157, 52])
        element.track_enabled = false
        compare(envelope.opacity, 0.4)
    }

    function test_beat_ticks() {
        const element = makeClip({media: "7", beats: [0, 25]}, {track_kind: 1})
        const beats = part(element, "ClipBeatTicks")
        compare(beats.opacity, 0.95)
        const ticks = kids(beats).filter(c => c.beat_frame !== undefined)
        compare(ticks.length, 2)
        compare([ticks[0].x, ticks[0].y, ticks[0].width, ticks[0].height], [-1, 46, 2, 8])
        compare(ticks[1].x, 49)
        verify(Qt.colorEqual(ticks[0].color, "#FFD34D"))
    }

    function test_fade_overlays_data() {
        return [
            {tag: "none", fade_in: 0, fade_out: 0, drag: 0, parts: []},
            {tag: "a dragged handle shows an empty fade", fade_in: 0, fade_out: 0, drag: 1,
             parts: ["ClipFadeInShade"], in_end: 0},
            {tag: "both", fade_in: 1, fade_out: 0.5, drag: 0, parts: ["ClipFadeInShade", "ClipFadeOutShade"], in_end: 30,
             out_end: 85},
            {tag: "longer than the clip", fade_in: 4, fade_out: 0, drag: 0, parts: ["ClipFadeInShade"],
             in_end: 120}
        ]
    }

    function test_fade_overlays(data) {
        const element = makeClip({media: "7", fade_in: data.fade_in, fade_out: data.fade_out},
                                 {track_kind: 1})
        element.fade_drag = data.drag
        compare(shown(element).filter(n => n === "ClipFadeInShade" || n === "ClipFadeOutShade"), data.parts)
        if (data.in_end !== undefined)
            fuzzyCompare(part(element, "ClipFadeInShade").fade_end, data.in_end, 1e-3)
        if (data.out_end !== undefined)
            fuzzyCompare(part(element, "ClipFadeOutShade").fade_end, data.out_end, 1e-3)
    }

    // ----- swatches and caption -----

    function test_solid_fill_replaces_its_alpha_when_dimmed_data() {
        return [
            {tag: "half transparent", fill: "#80FF0000", alpha: 128},
            {tag: "fully transparent", fill: "#00FF0000", alpha: 0}
        ]
    }

    function test_solid_fill_replaces_its_alpha_when_dimmed(data) {
        const element = makeClip({kind: "solid", fill: data.fill})
        const fill = part(element, "ClipSolidFill")
        compare([fill.width, fill.height], [200, 55])
        compare(UiFormat.alpha_byte(fill.color.a), data.alpha)
        element.track_enabled = false
        compare(UiFormat.alpha_byte(fill.color.a), 89)
        compare(Math.round(fill.color.r * 255), 255)
    }

    function test_shape_swatch_data() {
        return [
            {tag: "rectangle", kind: "rect", zoom: 2, x: 80.75, width: 38.5, radius: 2},
            {tag: "ellipse", kind: "ellipse", zoom: 2, x: 80.75, width: 38.5, radius: 16.5},
            {tag: "20 px", kind: "rect", zoom: 0.2, x: 4, width: 12, radius: 2}
        ]
    }

    function test_shape_swatch(data) {
        const element = makeClip({kind: data.kind, fill: "#00FF00"}, {px_per_frame: data.zoom})
        const swatch = part(element, "ClipShapeSwatch")
        fuzzyCompare(swatch.x, data.x, 1e-4)
        compare([swatch.y, swatch.height], [11, 33])
        fuzzyCompare(swatch.width, data.width, 1e-4)
        fuzzyCompare(swatch.radius, data.radius, 1e-4)
    }

    function test_text_caption_data() {
        return [
            {tag: "text below the strip", text: "Hello", zoom: 2, y: 14, height: 41, shows: "Hello"},
            {tag: "empty text shows the name", text: "", zoom: 2, y: 14, height: 41, shows: "Text"},
            {tag: "spaces count as text", text: "  ", zoom: 2, y: 14, height: 41, shows: "  "},
            {tag: "40 px fills the height", text: "Hello", zoom: 0.4, y: 0, height: 55,
             shows: "Hello"}
        ]
    }

    function test_text_caption(data) {
        const element = makeClip({kind: "text", name: "Text", text: data.text},
                                 {track_kind: 2, px_per_frame: data.zoom})
        const caption = part(element, "ClipCaption")
        compare([caption.x, caption.y, caption.height], [6, data.y, data.height])
        const label = findChild(caption, "caption")
        compare(label.text, data.shows)
        compare(label.textFormat, Text.PlainText)
        compare(label.elide, Text.ElideRight)
        verify(Qt.colorEqual(label.color, StylePalette.foreground))
        element.track_enabled = false
        compare(caption.opacity, 0.35)
    }

    // A caption's two lines wider than the clip show from their starts (centred,
    // both ran past its sides); a caption that fits stays centred.
    function test_text_caption_wider_than_the_clip_shows_its_lines_from_their_starts() {
        const element = makeClip({kind: "text", name: "Text",
                                  text: "The water moves fast in spring when the snow\nmelts high up in the mountains above the town"},
                                 {track_kind: 2, px_per_frame: 2})
        const label = findChild(part(element, "ClipCaption"), "caption")
        verify(label.contentWidth > label.width)
        compare(label.effectiveHorizontalAlignment, Text.AlignLeft)
        element.clip = UiRecords.make_clip(clip({kind: "text", name: "Text", text: "Short"}))
        tryCompare(label, "effectiveHorizontalAlignment", Text.AlignHCenter)
    }

    // ----- title strip -----

    function badges(element) {
        const strip = part(element, "ClipTitleStrip")
        const found = []
        for (const name of ["muted", "volume", "fade", "volume_keys", "speed", "duration"]) {
            const loader = findChild(strip, name + "_badge")
            if (loader.active)
                found.push(name)
        }
        return found
    }

    function test_title_badges_data() {
        return [
            {tag: "unity", fields: {}, zoom: 2, badges: ["duration"]},
            {tag: "muted", fields: {volume: 0}, zoom: 2, badges: ["muted", "duration"]},
            {tag: "gain", fields: {volume: 1.25}, zoom: 2, badges: ["volume", "duration"], text: "125%"},
            {tag: "an eighth rounds to even", fields: {volume: 0.125}, zoom: 2, badges: ["volume", "duration"],
             text: "12%"},
            {tag: "just off unity", fields: {volume: 0.999}, zoom: 2, badges: ["volume", "duration"],
             text: "100%"},
            {tag: "fade", fields: {fade_out: 1}, zoom: 2, badges: ["fade", "duration"]},
            {tag: "keyed", fields: {has_volume_keys: true, volume: 0, fade_in: 1}, zoom: 2,
             badges: ["volume_keys", "duration"]},
            {tag: "speed", fields: {speed_label: "2x R"}, zoom: 2, badges: ["speed", "duration"]},
            {tag: "up to 90 px no duration", fields: {volume: 0, speed_label: "2x"}, zoom: 0.9,
             badges: ["muted", "speed"]},
            {tag: "up to 50 px the name only", fields: {volume: 0}, zoom: 0.5, badges: []}
        ]
    }

    // The sound badges are those of a clip that plays sound.
    readonly property var sounding: ({media: "5", has_audio: true})

    function test_title_badges(data) {
        const element = makeClip(Object.assign({}, testCase.sounding, data.fields), {px_per_frame: data.zoom})
        compare(badges(element), data.badges)
        const strip = part(element, "ClipTitleStrip")
        compare([strip.width, strip.height], [element.width, 14])
        compare(UiFormat.alpha_byte(strip.color.a), 89)
        const row = findChild(strip, "badge_row")
        compare(row.x, element.width - strip.badge_row_width - 4)
        if (data.text !== undefined) {
            const chip = findChild(strip, "volume_badge").item
            const label = findChild(chip, "label")
            compare(label.text, data.text)
            compare(chip.width, label.implicitWidth + 6)
            compare(UiFormat.alpha_byte(chip.color.a), 84)
        }
    }

    function test_the_name_makes_room_for_the_badges() {
        const name_text = "a very long clip name that cannot fit"
        const wide = makeClip({name: name_text}, {px_per_frame: 1})
        const name = findChild(part(wide, "ClipTitleStrip"), "name")
        compare(name.width, 100 - 44)
        compare(name.elide, Text.ElideRight)
        const narrow = makeClip({name: name_text}, {px_per_frame: 0.8})
        compare(findChild(part(narrow, "ClipTitleStrip"), "name").width, 80 - 8)
        const brief = makeClip({name: "a"}, {px_per_frame: 2})
        const fitted = findChild(part(brief, "ClipTitleStrip"), "name")
        compare(fitted.width, fitted.implicitWidth)
    }

    function test_a_dimmed_strip() {
        const element = makeClip(Object.assign({volume: 0}, testCase.sounding), {track_enabled: false})
        const strip = part(element, "ClipTitleStrip")
        compare(UiFormat.alpha_byte(strip.color.a), 32)
        compare(findChild(strip, "name").opacity, 0.35)
        const chip = findChild(strip, "muted_badge").item
        compare(UiFormat.alpha_byte(chip.color.a), 51)
    }

    // ----- fade handles -----

    // 400 frames at 40 fps (10 s) at 0.5 px per frame: 200 px, fades 1 s (20 px) in
    // and 2 s (40 px) out.
    function makeFadedClip() {
        const element = makeClip({media: "7", duration: 400, duration_num: 40, fade_in: 1,
                                  fade_out: 2},
                                 {track_kind: 1, px_per_frame: 0.5})
        select()
        return element
    }

    // `knob` is the dragged knob's x while the drag is held. A knob stops
    // where the other fade begins, as the edit keeps the other fade and the
    // inspector's fade rows reach no further.
    function test_fade_handles_commit_the_dragged_length_data() {
        return [
            {tag: "fade-in 20 px right", at: 20, by: 20, knob: 33, sent: ["10", 2, 2]},
            {tag: "fade-out 20 px right", at: 160, by: 20, knob: 173, sent: ["10", 1, 1]},
            {tag: "fade-in into the fade-out", at: 20, by: 400, knob: 153, sent: ["10", 8, 2]},
            {tag: "fade-out into the fade-in", at: 160, by: -150, knob: 13, sent: ["10", 1, 9]},
            {tag: "fade-out past its end", at: 160, by: 100, knob: 193, sent: ["10", 1, 0]},
            // A click, nudged or not, sends nothing: it would be an undo
            // step that changes nothing.
            {tag: "pressed and released in place", at: 20, by: 0, sent: null},
            {tag: "nudged by a pixel", at: 20, by: 1, sent: null}
        ]
    }

    function test_fade_handles_commit_the_dragged_length(data) {
        const element = makeFadedClip()
        const handles = part(element, "ClipFadeKnobs")
        compare(findChild(handles, "fade_in_handle").x, 13)
        compare(findChild(handles, "fade_out_handle").x, 153)
        const before = AppState.interaction_count
        mousePress(element, data.at, 8)
        compare(AppState.interaction_count, before + 1)
        verify(element.fade_drag !== 0)
        mouseMove(element, data.at + data.by / 2, 8)
        mouseMove(element, data.at + data.by, 8)
        if (data.knob !== undefined) {
            const knob = findChild(handles, element.fade_drag === 1 ? "fade_in_handle" : "fade_out_handle")
            fuzzyCompare(knob.x, data.knob, 1e-3)
        }
        mouseRelease(element, data.at + data.by, 8)
        const sent = calls(inspectorSpy, "set_clip_fades")
        compare(sent.length, data.sent === null ? 0 : 1)
        if (data.sent === null) {
            compare([element.fade_drag, element.fade_drag_dx], [0, 0])
            return
        }
        compare(sent[0][0], data.sent[0])
        fuzzyCompare(sent[0][1], data.sent[1], 1e-4)
        fuzzyCompare(sent[0][2], data.sent[2], 1e-4)
        compare([element.fade_drag, element.fade_drag_dx], [0, 0])
        // The press went to the handle, not to the body.
        compare(TimelineInteraction.drag_clip, "")
    }

    // 200 px for 10 s: a 2 s fade-out puts the knob 40 px from the right
    // edge, over the fade badge and the duration unless they make room.
    function test_the_badges_end_left_of_the_fade_out_knob_data() {
        return [
            {tag: "no fade-out", fade_out: 0},
            {tag: "a short fade-out", fade_out: 0.2},
            {tag: "a 2 s fade-out", fade_out: 2}
        ]
    }

    function test_the_badges_end_left_of_the_fade_out_knob(data) {
        const element = makeClip({media: "7", duration: 400, duration_num: 40, fade_in: 1,
                                  fade_out: data.fade_out},
                                 {track_kind: 1, px_per_frame: 0.5})
        const row = findChild(part(element, "ClipTitleStrip"), "badge_row")
        compare(row.x + row.width, 196)
        select()
        const knob = findChild(part(element, "ClipFadeKnobs"), "fade_out_handle")
        // The knob's circle starts 3 px into its handle.
        verify(row.x + row.width <= knob.x + 3 - 2,
               "the badges end at " + (row.x + row.width) + ", the knob starts at " + (knob.x + 3))
        verify(findChild(row, "duration_label").visible)
    }

    function test_locked_handles_do_not_react() {
        const element = makeFadedClip()
        element.locked = true
        mousePress(element, 20, 8)
        mouseRelease(element, 20, 8)
        compare(element.fade_drag, 0)
        compare(calls(inspectorSpy, "set_clip_fades").length, 0)
    }

    // ----- keyframe marks -----

    function makeKeyedClip() {
        const element = makeClip({kf_position: [{tick: 10, value: 0.5, value_y: 0.5},
                                                {tick: 30, value: 0.2, value_y: 0.1}],
                                  kf_scale: [{tick: 30, value: 2}],
                                  kf_volume: [{tick: 60, value: 1}]})
        select()
        keyframeSpy.target = KeyframeState
        return element
    }

    function marks(element) {
        return kids(part(element, "ClipKeyframeMarks")).filter(c => c.frame !== undefined)
    }

    function test_one_mark_per_transform_keyframe_frame() {
        const element = makeKeyedClip()
        const shown = marks(element)
        compare(shown.map(m => m.frame), [10, 30])
        compare([shown[0].x, shown[0].y, shown[0].width], [13, 20.5, 14])
    }

    function test_a_right_press_removes_the_keyframes_at_the_mark() {
        const element = makeKeyedClip()
        const before = AppState.interaction_count
        mousePress(element, 20, 27, Qt.RightButton)
        mouseRelease(element, 20, 27, Qt.RightButton)
        compare(calls(keyframeSpy, "remove_keyframes"), [["10", 10]])
        compare(element.pressed_keyframe, -1)
        compare(AppState.interaction_count, before + 1)
    }

    function test_a_left_drag_retimes_the_keyframes_data() {
        return [
            // Out past the drag threshold and back.
            {tag: "one and a half frames right", via: 12, by: 3, target: 32, sent: [["10", 30, 32]]},
            {tag: "past the last frame", by: 400, target: 99, sent: [["10", 30, 99]]},
            {tag: "before the start", by: -400, target: 0, sent: [["10", 30, 0]]},
            {tag: "in place", by: 0, target: 30, sent: []},
            // A click's pixel of jitter moves nothing, however many frames it holds.
            {tag: "nudged by a pixel", by: 1, target: 30, sent: []}
        ]
    }

    function test_a_left_drag_retimes_the_keyframes(data) {
        const element = makeKeyedClip()
        mousePress(element, 60, 27)
        compare(element.pressed_keyframe, 30)
        verify(!findChild(marks(element)[1], "diamond").visible)
        const target = part(element, "ClipKeyframeLanding")
        compare([target.x, target.y], [55.5, 23])
        mouseMove(element, 60 + (data.via !== undefined ? data.via : data.by / 2), 27)
        mouseMove(element, 60 + data.by, 27)
        compare(element.keyframe_target_frame, data.target)
        compare(target.x, data.target * 2 - 4.5)
        mouseRelease(element, 60 + data.by, 27)
        compare(calls(keyframeSpy, "retime_keyframes"), data.sent)
        compare(element.pressed_keyframe, -1)
        compare(part(element, "ClipKeyframeLanding"), null)
        compare(TimelineInteraction.drag_clip, "")
    }

    // ----- looks -----

    function test_screenshots() {
        const clips = [
            makeClip({id: "1", media: "7", has_audio: true, name: "beach", speed_label: "2x",
                      kf_position: [{tick: 30, value: 0.5, value_y: 0.5}]},
                     {track_kind: 0, clip_y: 10}),
            makeClip({id: "2", media: "8", name: "song", volume: 1.25, has_volume_keys: true,
                      volume_path: "M 0.0 500.0 L 500.0 250.0 L 1000.0 750.0",
                      kf_volume: [{tick: 0, value: 1}, {tick: 50, value: 1.5},
                                  {tick: 99, value: 0.5}],
                      beats: [10, 40, 70], fade_in: 0.5, fade_out: 0.8},
                     {track_kind: 1, track_color: "#C99846", clip_y: 75}),
            makeClip({id: "3", kind: "ellipse", fill: "#E0409F", name: "Shape"},
                     {track_kind: 3, track_color: "#BF6F4A", clip_y: 140}),
            makeClip({id: "4", kind: "text", text: "Hello there", name: "Text"},
                     {track_kind: 2, track_color: "#5E8B7E", clip_y: 140, px_per_frame: 1.5})
        ]
        clips[1].x = 220
        clips[2].x = 450
        clips[3].x = 660
        UiState.set_selection(UiRecords.make_selection({clip: "1", track: "1", clips: ["1"]}))
        Screenshots.save(testCase, "Timeline/clip_parts")
    }
}
