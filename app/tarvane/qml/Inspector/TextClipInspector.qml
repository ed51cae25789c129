import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// Sections below read this file's root by id.
// qmllint disable unqualified

// The inspector body of a text clip: the tab strip over one scrolling column
// of the caption style and the transform, blend, stroke, background, glow and
// shadow sections. Style edits never change the clip here: each copies the
// clip's current style (or the one last sent, while the clip has not come
// back with it), changes one field and sends the result; the clip that comes
// back drives every shown value.
Item {
    id: root

    // The selected clip as the application published it.
    property clipInfo clip
    // The id of the track that holds the clip.
    property string track_id

    // The caption being edited; follows the clip (or the caption last sent
    // to it, until it comes back) until the user types.
    property string caption_text: sent_edits.text
    // The style being edited, rebuilt from the clip's style by every edit.
    property uiTextStyle working_style
    // The size the font size slider shows: the clip's, or the live size
    // while the slider or its keys preview one.
    property real font_size: root.clip_font_size
    readonly property real clip_font_size: Math.min(Math.max(root.clip.style.size, 8), 240)

    // The clip's transform at the playhead, shown and edited by the
    // Transform and Blend sections.
    readonly property alias transform_model: transform_model

    // Raised while a scroll view's size or position changed within the last
    // 1.1 s: its bars show fully for that time.
    readonly property bool flash_a: body_scroll.recently_scrolled
    readonly property bool flash_b: caption_box.scroll.recently_scrolled
    readonly property bool flash_c: preset_strip.scroll.recently_scrolled

    // The content keeps the inspector's narrowest width; in a narrower body
    // (a large scale on a small screen) it scrolls sideways, so that every
    // unit and keyframe button stays in reach.
    readonly property real content_width: Math.max(root.width, PanelSizes.SideLeast)
    readonly property real column_width: root.content_width - 10
    // The rows' width, inside the column's padding.
    readonly property real row_width: root.column_width - 32
    readonly property real scroll_height: Math.max(root.height - 50, 0)

    readonly property string tracked_clip_id: root.clip.id

    // Another clip starts from its own caption and size; a caption still
    // being typed for the previous clip is sent to that clip first.
    onTracked_clip_idChanged: {
        root.send_draft()
        root.follow_clip_text()
        root.follow_clip_size()
    }
    // The body goes away with the selection while the caption box may still
    // hold typed text that never lost focus.
    Component.onDestruction: root.send_draft()
    // A size the clip comes back with replaces a live one.
    onClip_font_sizeChanged: root.follow_clip_size()

    function follow_clip_text() {
        root.caption_text = Qt.binding(() => sent_edits.text)
    }

    function follow_clip_size() {
        root.font_size = Qt.binding(() => root.clip_font_size)
    }

    // The style an edit starts from and is compared with.
    function base_style() {
        return sent_edits.style
    }

    function load_working_style() {
        root.working_style = root.base_style()
    }

    // Sends the caption and the working style when the clip would store
    // either differently from what the edit started from; an edit that
    // changes nothing sends nothing.
    // Without a clip (the selection just went away) there is nothing to edit.
    function commit_style() {
        if (root.clip.id === "")
            return
        if (sent_edits.unchanged(root.caption_text, root.working_style))
            return
        InspectorState.set_generator(root.clip.id, root.caption_text, root.working_style)
        sent_edits.sent(root.caption_text, root.working_style)
        // A caption being typed went out with this edit.
        if (root.draft_clip_id === root.clip.id) {
            root.draft_clip_text = root.caption_text
            root.draft_clip_style = root.working_style
        }
    }

    // A named flag, case or alignment edit ("toggle_bold", "align_left", …).
    function edit_style(edit) {
        root.load_working_style()
        root.working_style = TextStyleEdits.edited(root.working_style, edit)
        root.commit_style()
    }

    // A row's committed value stored into one style field.
    function set_style_number(field, value) {
        root.load_working_style()
        root.working_style = TextStyleEdits.with_number(root.working_style, field, value)
        root.commit_style()
    }

    function set_style_color(field, color) {
        root.load_working_style()
        root.working_style = TextStyleEdits.with_color(root.working_style, field, color)
        root.commit_style()
    }

    function set_fill_color(color) {
        root.set_style_color("fill", color)
    }

    // The clip a caption is being typed for, with its text and style then;
    // the id is empty while nothing is typed.
    property string draft_clip_id: ""
    property string draft_clip_text
    property uiTextStyle draft_clip_style

    function edit_text(text) {
        root.caption_text = text
        if (root.draft_clip_id !== root.clip.id) {
            root.draft_clip_id = root.clip.id
            root.draft_clip_text = sent_edits.text
            root.draft_clip_style = root.base_style()
        }
    }

    // Sends a typed caption to the clip it was typed for, when that clip is
    // no longer the one shown or the body closes, so the text is not lost
    // with the selection.
    function send_draft() {
        const id = root.draft_clip_id
        root.draft_clip_id = ""
        if (id === "" || root.caption_text === root.draft_clip_text)
            return
        InspectorState.set_generator(id, root.caption_text, root.draft_clip_style)
    }

    // Once sent, the caption follows the clip again, so a later undo of the
    // text is not overwritten by the next style edit.
    function commit_text(text) {
        root.caption_text = text
        if (root.draft_clip_id !== "" && root.draft_clip_id !== root.clip.id) {
            root.send_draft()
        } else {
            root.draft_clip_id = ""
            root.load_working_style()
            root.commit_style()
        }
        root.follow_clip_text()
    }

    // The live preview of a size while the slider moves; nothing is stored.
    function font_size_changed(size) {
        root.font_size = size
        font_size_row.show_size(size)
        root.load_working_style()
        root.working_style = TextStyleEdits.with_number(root.working_style, "size", size)
        InspectorState.preview_generator(root.clip.id, root.caption_text, root.working_style, TimelineState.playhead)
    }

    function commit_font_size(size) {
        root.set_style_number("size", size)
    }

    function font_size_down() {
        const size = TextStyleEdits.stepped_font_size(root.font_size, -1)
        if (size !== undefined)
            root.font_size_changed(size)
    }

    function font_size_up() {
        const size = TextStyleEdits.stepped_font_size(root.font_size, 1)
        if (size !== undefined)
            root.font_size_changed(size)
    }

    // A size given as text by an accessibility tool: previewed like a step.
    function set_font_size_text(text) {
        const size = TextStyleEdits.typed_font_size(root.font_size, text)
        if (size !== undefined)
            root.font_size_changed(size)
    }

    // Typed into the size field: sent once per new value (Enter then leaving
    // the field sends once); text that is not a number sends nothing. The
    // field then shows the clip's size again.
    function font_size_entered(text) {
        const size = TextStyleEdits.typed_font_size(root.clip.style.size, text)
        if (size !== undefined)
            root.commit_font_size(size)
        font_size_row.show_size(root.clip.style.size)
    }

    // The font list is filtered from handlers, not a binding: the filter is
    // a callback that reports itself, and what its listeners read would
    // become dependencies of the binding.
    function filter_fonts() {
        font_select.options = InspectorState.filter_fonts(font_select.search_text, InspectorState.font_families)
    }

    readonly property var font_families: InspectorState.font_families

    onFont_familiesChanged: root.filter_fonts()
    Component.onCompleted: root.filter_fonts()

    function choose_font(family) {
        root.load_working_style()
        root.working_style = UiRecords.modified(root.working_style, { font: family })
        root.commit_style()
    }

    // A committed transform edit (`commit`) or a live one while a row drags.
    function commit_transform(commit, position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity) {
        transform_model.apply_transform(commit, position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity)
    }

    // A new anchor moves the position with it, so the text stays in place.
    function set_anchor(anchor_x, anchor_y) {
        transform_model.apply_anchor(true, anchor_x, anchor_y)
    }

    // A keyframe at the playhead with the easing chosen in a row's menu.
    function add_param_keyframe(param, easing, first, second) {
        transform_model.set_keyframe_easing(param, easing, first, second)
    }

    // Removes the keyframe on the playhead, or adds a linear one there.
    function toggle_param_keyframe(param, at_keyframe, first, second) {
        transform_model.toggle_keyframe(param, at_keyframe, first, second)
    }

    InspectorTabStrip {
        objectName: "tab_strip"
        tabs: ["Text", "Animation", "Tracking", "Text to speech", "AI avatars"]
        strip_width: root.width
        strip_y: 0
    }

    FadingScrollView {
        id: body_scroll

        objectName: "body_scroll"
        y: 50
        width: root.width
        height: root.scroll_height
        content_width: root.content_width
        keep_bar_across: true
        content_height: column.height

        // A click on empty space of the body does nothing. It does not count
        // as an interaction: the clicks of the dimmed tabs and headers reach
        // it, and those must count for nothing.
        MouseArea {
            objectName: "body_touch"
            width: root.content_width
            height: Math.max(body_scroll.height, column.height)
        }

        Column {
            id: column

            objectName: "column"
            x: (root.content_width - root.column_width) / 2
            width: root.column_width
            padding: 16
            spacing: 16

            TextStyleTabs {
                objectName: "tab_row"
                width: root.row_width
            }

            InspectorSpacer {
                objectName: "spacer_1"
                width: root.row_width
            }

            TextCaptionBox {
                id: caption_box

                objectName: "text_box"
                width: root.row_width
                text: root.caption_text
                onEdited: text => root.edit_text(text)
                onCommitted: text => root.commit_text(text)
            }

            Item {
                objectName: "font_row"
                width: root.row_width
                height: 28

                FieldLabel {
                    text: "Font"
                }

                Select {
                    id: font_select

                    objectName: "font_select"
                    accessible_name: "Font"
                    x: 106
                    width: Math.max(root.row_width - 106, 0)
                    value: root.clip.style.font
                    placeholder: "System"
                    searchable: true
                    onSelected: family => root.choose_font(family)
                    onSearch_textChanged: root.filter_fonts()
                }
            }

            TextFontSizeRow {
                id: font_size_row

                objectName: "font_size_row"
                width: root.row_width
                size: root.font_size
                clip_size: root.clip.style.size
                onChanged_size: size => root.font_size_changed(size)
                onCommitted_size: size => root.commit_font_size(size)
                onStep_down: root.font_size_down()
                onStep_up: root.font_size_up()
                onSize_entered: text => root.font_size_entered(text)
                onSize_text_requested: text => root.set_font_size_text(text)
            }

            TextCaptionStyleRows {
                objectName: "caption_style_rows"
                width: root.row_width
                text_style: root.clip.style
                onStyle_edit: edit => root.edit_style(edit)
                onLetter_spacing_entered: value => root.set_style_number("letter_spacing", value)
                onLine_spacing_entered: percent => root.set_style_number("line_spacing", percent)
                onFill_color_picked: value => root.set_fill_color(value)
            }

            InspectorSpacer {
                objectName: "spacer_2"
                width: root.row_width
            }

            TextPresetStrip {
                id: preset_strip

                objectName: "preset_strip"
                width: root.row_width
            }

            InspectorSpacer {
                objectName: "spacer_3"
                width: root.row_width
            }

            TextTransformSection {
                objectName: "transform_section"
                width: root.row_width
                model: transform_model
            }

            InspectorSpacer {
                objectName: "spacer_4"
                width: root.row_width
            }

            TextBlendSection {
                objectName: "blend_section"
                width: root.row_width
                model: transform_model
            }

            InspectorSpacer {
                objectName: "spacer_5"
                width: root.row_width
            }

            TextStrokeSection {
                objectName: "stroke_section"
                width: root.row_width
                text_style: root.clip.style
                onStyle_edit: edit => root.edit_style(edit)
                onStyle_number: (field, value) => root.set_style_number(field, value)
                onStyle_color: (field, value) => root.set_style_color(field, value)
            }

            InspectorSpacer {
                objectName: "spacer_6"
                width: root.row_width
            }

            TextBackgroundSection {
                objectName: "background_section"
                width: root.row_width
                text_style: root.clip.style
                onStyle_edit: edit => root.edit_style(edit)
                onStyle_number: (field, value) => root.set_style_number(field, value)
                onStyle_color: (field, value) => root.set_style_color(field, value)
            }

            InspectorSpacer {
                objectName: "spacer_7"
                width: root.row_width
            }

            TextGlowSection {
                objectName: "glow_section"
                width: root.row_width
            }

            InspectorSpacer {
                objectName: "spacer_8"
                width: root.row_width
            }

            TextShadowSection {
                objectName: "shadow_section"
                width: root.row_width
                text_style: root.clip.style
                onStyle_edit: edit => root.edit_style(edit)
                onStyle_number: (field, value) => root.set_style_number(field, value)
                onStyle_color: (field, value) => root.set_style_color(field, value)
            }

            TextSavePresetRow {
                objectName: "save_preset_row"
                width: root.row_width
            }
        }
    }

    ClipTransformModel {
        id: transform_model

        clip: root.clip
    }

    TextEditsInFlight {
        id: sent_edits

        clip: root.clip
    }
}
