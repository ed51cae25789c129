import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The Transitions category: the transition catalogue; a click adds the
// transition at the cut nearest the playhead, of the selected clip when one
// is selected. Where there is none the window says why.
CatalogTabBody {
    catalogue: EffectsState.transitions
    hint_selected: "Click to add at the selected clip's cut nearest the playhead"
    hint_unselected: "Click to add at the cut nearest the playhead"
    live_unselected: true
    accent: "#C84A8F"
    accent_dark: "#8F3566"
    onAdd: (clip_id, entry_id) => EffectsState.add_transition(clip_id, entry_id, TimelineState.playhead)
}
