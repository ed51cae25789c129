import QtQuick
import Tarvane
import Tarvane.Editor

// The Effects category: the effect catalogue; a click adds the effect to
// the selected clip.
CatalogTabBody {
    catalogue: EffectsState.effects
    hint_selected: "Click an effect to add it to the selected clip"
    hint_unselected: "Select a clip to add an effect"
    onAdd: (clip_id, entry_id) => EffectsState.add_effect(clip_id, entry_id)
}
