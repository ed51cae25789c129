import QtQuick
import Tarvane.Globals
import Tarvane.Editor

// The caption and style last sent to a text clip, until the clip comes back
// with them. The worker stores a clip's caption and style whole, so an edit
// made before then starts from what was sent: from the clip, it would carry
// the older caption and style and undo the edit before it. Projections in
// between (the clip as it was, or with an earlier edit) change nothing here;
// the clip coming back with the edit, or another clip, ends the wait. The
// worker publishes the clip after each edit, in order, and an edit that
// would store nothing new is never sent, so each edit sent does come back
// as a change of the clip.
QtObject {
    id: edits

    // The clip as last published.
    property clipInfo clip

    // The clip the edit went to; empty while none is awaited.
    property string clip_id: ""
    property string sent_text
    property uiTextStyle sent_style
    // The sent style as the clip comes back with it.
    property uiTextStyle stored_style

    readonly property bool awaited: edits.clip_id !== "" && edits.clip_id === edits.clip.id
    // What the next edit starts from.
    readonly property string text: edits.awaited ? edits.sent_text : edits.clip.text
    readonly property uiTextStyle style: edits.awaited ? edits.sent_style : edits.clip.style

    // True when `text` and `style` would store what the next edit starts
    // from already: sending them would change nothing.
    function unchanged(text, style) {
        return text === edits.text && UiRecords.same_style(TextStyleEdits.stored(style),
                                                            TextStyleEdits.stored(edits.style))
    }

    // Records an edit sent to the clip.
    function sent(text, style) {
        edits.clip_id = edits.clip.id
        edits.sent_text = text
        edits.sent_style = style
        edits.stored_style = TextStyleEdits.stored(style)
    }

    onClipChanged: {
        if (!edits.awaited || edits.clip.text === edits.sent_text
                && UiRecords.same_style(TextStyleEdits.stored(edits.clip.style), edits.stored_style))
            edits.clip_id = ""
    }
}
