#pragma once
// Flags of the user interface itself: dialogs, start screen, full screen and
// the library drag. The application writes only frameless, menu_bar_enabled
// (both cleared at start-up) and show_home (the close routine).
#include "globals/global_base.hpp"

namespace tarvane::globals {

class AppState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_PROPERTY(bool, assistant_visible, true)
  TV_PROPERTY(bool, canvas_dialog_open, false)
  TV_PROPERTY(int, remove_media_clip_count, 0)
  TV_PROPERTY(QString, remove_media_id, {})
  TV_PROPERTY(QString, remove_media_name, {})
  TV_PROPERTY(bool, remove_media_dialog_open, false)
  TV_PROPERTY(bool, export_dialog_open, false)
  TV_STATE(bool, frameless, false)
  // One flag: while true the in-window menu bar shows (when the platform has
  // no native one), the title bars hide their window buttons and the top bar
  // pads for the system's buttons.
  TV_STATE(bool, menu_bar_enabled, false)
  TV_PROPERTY(bool, show_home, true)
  TV_PROPERTY(bool, drag_active, false)
  TV_PROPERTY(float, drag_x, 0.0f)
  TV_PROPERTY(float, drag_y, 0.0f)
  TV_PROPERTY(int, drag_duration, 0)
  TV_PROPERTY(QString, drag_media_id, {})
  TV_PROPERTY(float, drag_width, 0.0f)
  TV_PROPERTY(float, drag_height, 0.0f)
  // The TrackKind number the dragged item needs: 0 video, 1 audio, 2 text,
  // 3 sticker or shape.
  TV_PROPERTY(int, drag_kind, 0)
  // The dragged media has sound (a video with sound can go to an audio lane).
  TV_PROPERTY(bool, drag_has_audio, false)
  TV_PROPERTY(QString, drag_generator_key, {})
  TV_PROPERTY(bool, drag_over_timeline, false)
  TV_PROPERTY(float, drag_offset_x, 0.0f)
  TV_PROPERTY(float, drag_offset_y, 0.0f)
  TV_PROPERTY(bool, full_screen, false)
  TV_PROPERTY(bool, relink_dialog_open, false)
  TV_PROPERTY(bool, settings_dialog_open, false)
  TV_PROPERTY(int, interaction_count, 0)

 public:
  using GlobalBase::GlobalBase;
  // Adds one to interaction_count, stopping at the 32-bit limit.
  Q_INVOKABLE void bump_interaction() {
    if (m_interaction_count < 2147483647) set_interaction_count(m_interaction_count + 1);
  }
};

TV_QML_SINGLETON(AppState)

}  // namespace tarvane::globals
