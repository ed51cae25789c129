import QtQuick
import Tarvane
import Tarvane.Globals

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The effects applied to the selected clip, in the clip's order, or a hint
// when there are none. Effects are added from the effects library; the rows
// remove them and edit their parameters.
Item {
    id: root

    property clipInfo clip
    readonly property var effects: root.clip.effects

    implicitHeight: list_column.implicitHeight
    height: implicitHeight

    Column {
        id: list_column

        width: root.width
        spacing: 16

        InspectorSectionHeader {
            objectName: "header"
            width: root.width
            title: "Effects ^"
        }

        Loader {
            objectName: "EffectsListEmptyHint"
            active: root.effects.length === 0
            visible: active
            asynchronous: false
            width: root.width
            sourceComponent: TextLabel {
                width: root.width
                text: "No effects yet. Add one from the Effects library."
                color: "#9AA3B5"
                font.pixelSize: 11
                font.weight: 400
                wrapMode: Text.WordWrap
            }
        }

        // Counted, not handed the list: a list model builds its rows anew
        // whenever the clip comes back with any value changed, which would
        // drop what a row shows of the edit just made (a held number's note).
        Repeater {
            model: root.effects.length

            // qmllint disable unqualified
            EffectRow {
                required property int index

                width: root.width
                effect: root.effects[index]
                effect_index: index
                clip_id: root.clip.id
            }
            // qmllint enable unqualified
        }
    }
}
