import QtQuick
import Tarvane
import Tarvane.Editor

// One parameter of an effect in the catalogue's own units. Only a finished
// edit is sent, clamped into the parameter's range; a drag moves the row's
// own number until the release.
ValueRow {
    id: root

    property effectParamRow param
    property int effect_index: 0
    property string clip_id

    label: root.param.label
    min: root.param.min
    max: root.param.max
    value: root.param.value
    // 0 when the range holds it, else the range end nearest to it.
    reset_value: Math.max(root.param.min, Math.min(root.param.max, 0))
    step: Math.max(Math.fround((root.param.max - root.param.min) / 200), 0.001)
    decimals: 2

    onCommitted: v => {
        // A NaN reads as the upper end, as IEEE minNum would have it.
        const upper = isNaN(v) ? root.param.max : Math.min(v, root.param.max)
        const clamped = Math.fround(Math.max(root.param.min, upper))
        EffectsState.set_effect_param(root.clip_id, root.param.name, root.effect_index, clamped)
    }
}
