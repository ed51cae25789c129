import QtQuick
import Tarvane
import Tarvane.Globals

// The Transitions category: the transition catalogue; a click adds the
// transition at the selected clip's end.
CatalogTabBody {
    catalogue: EffectsState.transitions
    hint_selected: "Click to add a transition at the selected clip's end"
    hint_unselected: "Select a clip to add a transition after it"
    accent: "#C84A8F"
    accent_dark: "#8F3566"
    onAdd: (clip_id, entry_id) => EffectsState.add_transition(clip_id, entry_id)
}
