// UiState: writing a whole clip selection to TimelineState in one step.

#include "globals/ui_state.hpp"

#include "globals/timeline_state.hpp"

namespace tarvane::globals {

void UiState::set_selection(const records::ClipSelection& selection) {
  timeline_state_.set_selected_clips(selection.tv_read_clips());
  timeline_state_.set_selected_track(selection.tv_read_track());
  timeline_state_.set_selected_clip(selection.tv_read_clip());
}

}  // namespace tarvane::globals
