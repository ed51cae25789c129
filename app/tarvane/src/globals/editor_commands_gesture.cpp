// EditorCommands' view of the pointer gestures while their button is down,
// and Escape's end of one: the gesture's record is cleared as its release
// would clear it (a view that keeps its own is told to), but nothing is
// committed, so the release that follows finds no gesture and edits
// nothing, and the pointer's moves until then move nothing. A gesture whose
// item went while it was held (an edit from elsewhere removed the dragged
// clip) never hears its release; it is dropped the same way once every
// button is up.

#include "globals/editor_commands.hpp"
#include "globals/globals.hpp"

namespace tarvane::globals {

bool EditorCommands::timeline_gesture_held() const {
  const auto& view = *g_.timeline_interaction;
  // A released move waits for the panel's commit: it is no longer held.
  const bool moving = !view.drag_clip().isEmpty() && !view.drop_pending();
  const bool trimming = view.trimming() && !view.trim_clip().isEmpty();
  return moving || trimming || !g_.timeline_tools->edit_kind().isEmpty();
}

bool EditorCommands::gesture_held() const {
  return timeline_gesture_held() || view_gesture_held_ || g_.app_state->drag_active();
}

void EditorCommands::hold_view_gesture(bool held) { view_gesture_held_ = held; }

void EditorCommands::note_press_selection() {
  const auto& state = *g_.timeline_state;
  selection_at_press_.tv_write_clips(state.selected_clips());
  selection_at_press_.tv_write_track(state.selected_track());
  selection_at_press_.tv_write_clip(state.selected_clip());
}

void EditorCommands::cancel_gesture() {
  // A press in the library changed no selection; one on the lanes or the
  // player may have.
  const bool selection_pressed = timeline_gesture_held() || view_gesture_held_;
  drop_gesture();
  if (selection_pressed) g_.ui_state->set_selection(selection_at_press_);
}

void EditorCommands::end_unreleased_gesture() {
  // The selection stays as it is now: what the press found may name the
  // clip that went.
  if (gesture_held()) drop_gesture();
}

void EditorCommands::drop_gesture() {
  auto& view = *g_.timeline_interaction;
  auto& tools = *g_.timeline_tools;
  if (view_gesture_held_) {
    view_gesture_held_ = false;
    emit view_gesture_cancelled();
  }
  if (!tools.edit_kind().isEmpty()) {
    // The kind first, as the release clears it: the player's side-by-side
    // pictures stop following the travel before it goes back to nothing.
    tools.set_edit_kind({});
    tools.set_edit_clip({});
    tools.set_edit_other({});
    tools.set_edit_track({});
    tools.set_edit_dx(0.0f);
    tools.set_edit_frames(0);
    g_.editor_state->refresh_frame(g_.timeline_state->playhead());
  }
  if (!view.drop_pending()) {
    view.set_drag_track({});
    view.set_drag_clip({});
    view.set_drag_group(false);
    view.set_drag_dx(0.0f);
    view.set_drag_dy(0.0f);
  }
  if (view.trimming()) {
    // The clip before `trimming` falls: the panel's trim commit then finds none.
    view.set_trim_track({});
    view.set_trim_clip({});
    view.set_trim_delta(0.0f);
    view.set_trim_alone(false);
    view.set_trimming(false);
  }
  auto& app = *g_.app_state;
  if (app.drag_active()) {
    // A drag that carries nothing drops nothing where it ends.
    app.set_drag_media_id({});
    app.set_drag_generator_key({});
    app.set_drag_active(false);
  }
}

}  // namespace tarvane::globals
