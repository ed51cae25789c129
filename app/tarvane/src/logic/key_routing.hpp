#pragma once
// Which action a key press asks of the main window. The window's modal
// states come first and swallow every key (acting only on Escape, for some
// also on Enter, and on the start screen on Ctrl+N and Ctrl+O), except that
// on the start screen and in the dialogs Tab and Shift+Tab go on to move
// between their controls; then Escape ends a gesture the pointer holds,
// and while one is held no other shortcut acts; then the editor's Ctrl
// shortcuts; then its plain keys (where Tab goes on as well, to move
// between the editor's controls).
// "Ctrl" is the control or the meta key. Keys are single code points:
// letters as typed, the special keys as the fixed codes below.

#include <cstdint>
#include <string_view>

namespace tarvane::shell {

namespace key_code {
inline constexpr char32_t backspace = 0x08;
inline constexpr char32_t tab = 0x09;
inline constexpr char32_t enter = 0x0A;
inline constexpr char32_t escape = 0x1B;
inline constexpr char32_t space = 0x20;
inline constexpr char32_t del = 0x7F;
inline constexpr char32_t up = 0xF700;
inline constexpr char32_t down = 0xF701;
inline constexpr char32_t left = 0xF702;
inline constexpr char32_t right = 0xF703;
inline constexpr char32_t insert = 0xF727;
inline constexpr char32_t home = 0xF729;
inline constexpr char32_t end = 0xF72B;
}  // namespace key_code

struct KeyPress {
  // 0 for a key that produces nothing the shortcuts know.
  char32_t code = 0;
  bool control = false;
  bool meta = false;
  bool alt = false;
  bool shift = false;
};

// What of the window is shown, in the order the modal states are checked.
struct WindowModes {
  bool settings_dialog_open = false;
  bool home_visible = false;
  bool error_shown = false;
  bool remove_media_dialog_open = false;
  bool relink_dialog_open = false;
  bool export_dialog_open = false;
  bool exporting = false;
  bool canvas_dialog_open = false;
  bool full_screen = false;
  // A pointer gesture on the timeline (a clip move, an edge trim, a roll,
  // slip or slide) or a drag from the library, its button still down.
  bool gesture_held = false;
};

enum class KeyAction : std::uint8_t {
  reject,   // not a shortcut: the key goes on to the toolkit
  swallow,  // taken by a modal state, nothing happens
  close_settings_dialog,
  clear_error,
  close_remove_media_dialog,
  close_relink_dialog,
  close_export_dialog,  // resets the export state first
  close_canvas_dialog,
  leave_full_screen,
  // Escape while a gesture is held: it ends, editing nothing.
  cancel_gesture,
  new_project,
  open_project,
  save,
  save_as,
  split,
  undo,
  redo,
  cut,
  copy,
  paste,
  duplicate,
  detach_audio,
  toggle_link,
  toggle_loop,
  clear_marks,
  delete_selection,
  ripple_delete,
  clear_selection,
  toggle_playback,
  shuttle_reverse,
  pause,
  shuttle_forward,
  mark_in,
  mark_out,
  add_marker,
  // Move the selected clip on the canvas by (dx, dy) canvas pixels; when
  // nothing moved, step the playhead by `fallback_step` frames, or reject the
  // key when that is 0.
  nudge,
  go_to_start,
  go_to_end,
  // The player's source: back to the timeline's player, and its marked
  // range put at the playhead.
  show_timeline,
  insert_source,
  overwrite_source,
  // The timeline's tool modes (TimelineTools.tool).
  tool_select,
  tool_roll,
  tool_slip,
  tool_slide,
  tool_cut,
  tool_forward,
  // Every clip from the playhead on: on all tracks, or on the track under
  // the pointer (or the selected clip's, with the pointer elsewhere).
  select_forward,
  select_forward_track,
  // 1-9: the multicam clip under the playhead cuts there to angle `angle`;
  // where none lies there the key goes on to the toolkit as before.
  cut_to_angle,
};

struct KeyRoute {
  KeyAction action = KeyAction::reject;
  float dx = 0.0f;
  float dy = 0.0f;
  std::int32_t fallback_step = 0;
  std::int32_t angle = 0;

  friend bool operator==(const KeyRoute&, const KeyRoute&) = default;
};

KeyRoute route_key(const KeyPress& key, const WindowModes& modes);

std::string_view action_name(KeyAction action);

}  // namespace tarvane::shell
