#include "globals/ui_state.hpp"

#include "globals/timeline_state.hpp"

namespace tarvane::globals {

void UiState::set_selection(const records::ClipSelection& selection) {
  timeline_state_.set_selected_clips(selection.clips);
  timeline_state_.set_selected_track(selection.track);
  timeline_state_.set_selected_clip(selection.clip);
}

}  // namespace tarvane::globals
