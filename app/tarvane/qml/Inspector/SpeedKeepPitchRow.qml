import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// "Keep pitch": whether a retimed clip's audio keeps its pitch. A click sends
// the flipped flag of the record; the box follows the record.
Item {
    id: root

    property clipInfo clip

    function on_keep_pitch_clicked() {
        InspectorState.set_clip_pitch(root.clip.id, !root.clip.preserve_pitch)
        AppState.bump_interaction()
    }

    height: 28

    FieldLabel {
        text: "Keep pitch"
    }

    InspectorCheckBox {
        objectName: "keep_pitch_box"
        name: "Keep pitch"
        x: 106
        y: 7
        checked: root.clip.preserve_pitch
        onClicked: root.on_keep_pitch_clicked()
    }
}
