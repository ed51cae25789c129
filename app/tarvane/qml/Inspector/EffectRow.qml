import QtQuick
import Tarvane
import Tarvane.Editor

// One effect of the selected clip: its name with a "Remove" button, then
// one value row per parameter. The row changes nothing itself; the list
// follows when the application publishes the clip again.
Item {
    id: root

    property effectRow effect
    // The effect's position in the clip, which its edits name.
    property int effect_index: 0
    property string clip_id

    implicitHeight: 26 + 36 * root.effect.params.length
    height: implicitHeight

    TextLabel {
        objectName: "name_label"
        width: Math.max(0, root.width - 8 - remove_button.width)
        height: 26
        text: root.effect.name
        font.pixelSize: 12
        font.weight: 500
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    ToggleChip {
        id: remove_button

        objectName: "remove_button"
        x: root.width - width
        text: "Remove"
        onClicked: EffectsState.remove_effect(root.clip_id, root.effect_index)
    }

    // Counted, as the effects list counts its effects, so that a row lives
    // on when its value comes back changed.
    Repeater {
        model: root.effect.params.length

        // qmllint disable unqualified
        EffectParamRow {
            required property int index

            y: 34 + 36 * index
            width: root.width
            param: root.effect.params[index]
            effect_index: root.effect_index
            clip_id: root.clip_id
        }
        // qmllint enable unqualified
    }
}
