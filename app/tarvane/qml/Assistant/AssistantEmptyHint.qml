import QtQuick
import Tarvane

// What the assistant is for, while the conversation is empty.
TextLabel {
    text: "Ask for an edit \u2014 \"trim the selected clip to 4 seconds\", \"add a title INTRO at the start\" \u2014 and it lands on the timeline as one undoable step."
    color: "#5C6578"
    font.pixelSize: 11
    font.weight: 400
    wrapMode: Text.Wrap
}
