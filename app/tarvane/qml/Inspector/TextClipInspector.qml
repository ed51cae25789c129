import QtQuick
import Tarvane
import Tarvane.Globals

// Sections below read this file's root by id.
// qmllint disable unqualified

// The inspector body of a text clip: the tab strip over one scrolling column
// of the caption style and the transform, blend, stroke, background, glow and
// shadow sections. Style edits never change the clip here: each copies the
// clip's current style, changes one field and sends the result; the clip that
// comes back drives every shown value.
Item {
    id: root

    // The selected clip as the application published it.
    property clipInfo clip
    // The id of the track that holds the clip.
    property string track_id

    // The caption being edited; follows the clip until the user types.
    property string caption_text: root.clip.text
    // The style being edited, rebuilt from the clip's style by every edit.
    property uiTextStyle working_style
    readonly property real font_size: Math.min(Math.max(root.clip.style.size, 8), 240)

    readonly property real column_width: Math.max(root.width - 10, 0)
    // The rows' width; below a 42 px body it goes negative, as the column's
    // padding no longer fits.
    readonly property real row_width: root.column_width - 32
    readonly property real scroll_height: Math.max(root.height - 50, 0)

    readonly property string tracked_clip_id: root.clip.id

    // Another clip starts from its own caption, not the previous clip's draft.
    onTracked_clip_idChanged: root.follow_clip_text()

    function follow_clip_text() {
        root.caption_text = Qt.binding(() => root.clip.text)
    }

    function load_working_style() {
        root.working_style = root.clip.style
    }

    // Sends the caption and the working style when either differs from the
    // clip's; an edit that changes nothing sends nothing.
    function commit_style() {
        if (root.caption_text === root.clip.text && UiRecords.same_style(root.working_style, root.clip.style))
            return
        InspectorState.set_generator(root.clip.id, root.caption_text, root.working_style)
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

    function edit_text(text) {
        root.caption_text = text
    }

    // Once sent, the caption follows the clip again, so a later undo of the
    // text is not overwritten by the next style edit.
    function commit_text(text) {
        root.caption_text = text
        root.load_working_style()
        root.commit_style()
        root.follow_clip_text()
    }

    // The live preview of a size while the slider moves; nothing is stored.
    function font_size_changed(size) {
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

    // Typed into the size field: sent once per new value (Enter then leaving
    // the field sends once); text that is not a number sends nothing.
    function font_size_entered(text) {
        const size = TextStyleEdits.typed_font_size(root.clip.style.size, text)
        if (size !== undefined)
            root.commit_font_size(size)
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
        content_width: root.width
        content_height: column.height

        // A click on empty space of the body does nothing else.
        MouseArea {
            objectName: "body_touch"
            width: root.width
            height: Math.max(body_scroll.height, column.height)
        }

        Column {
            id: column

            objectName: "column"
            x: (root.width - root.column_width) / 2
            width: root.column_width
            padding: 16
            spacing: 16

            TextStrokeSection {
                objectName: "stroke_section"
                width: root.row_width
                text_style: root.clip.style
                onStyle_edit: edit => root.edit_style(edit)
                onStyle_number: (field, value) => root.set_style_number(field, value)
            }

            TextBackgroundSection {
                objectName: "background_section"
                width: root.row_width
                text_style: root.clip.style
                onStyle_edit: edit => root.edit_style(edit)
                onStyle_number: (field, value) => root.set_style_number(field, value)
            }

            TextGlowSection {
                objectName: "glow_section"
                width: root.row_width
            }

            TextShadowSection {
                objectName: "shadow_section"
                width: root.row_width
                text_style: root.clip.style
                onStyle_edit: edit => root.edit_style(edit)
                onStyle_number: (field, value) => root.set_style_number(field, value)
            }
        }
    }
}
