// Which action a key press asks of the main window.

#include "logic/key_routing.hpp"

namespace tarvane::shell {
namespace {

bool is_letter(char32_t code, char letter) {
  return code == static_cast<char32_t>(letter) || code == static_cast<char32_t>(letter - 'a' + 'A');
}

KeyRoute act(KeyAction action) { return KeyRoute{action}; }

KeyRoute nudge(const KeyPress& key, float x, float y, std::int32_t fallback_step) {
  const float step = key.shift ? 10.0f : 1.0f;
  return KeyRoute{KeyAction::nudge, x * step, y * step, fallback_step};
}

// Escape (or, where `enter_too`, Enter) runs `action`; any other key is taken
// and does nothing.
KeyRoute modal(const KeyPress& key, KeyAction action, bool enter_too) {
  if (key.code == key_code::escape || (enter_too && key.code == key_code::enter)) return act(action);
  return act(KeyAction::swallow);
}

bool is_tab(const KeyPress& key) {
  return !key.control && !key.meta && !key.alt && key.code == key_code::tab;
}

// A dialog: as `modal`, but Tab and Shift+Tab go on to move between its
// controls.
KeyRoute dialog(const KeyPress& key, KeyAction action, bool enter_too) {
  if (is_tab(key)) return act(KeyAction::reject);
  return modal(key, action, enter_too);
}

KeyRoute ctrl_shortcut(const KeyPress& key) {
  const char32_t c = key.code;
  if (is_letter(c, 's')) return act(key.shift ? KeyAction::save_as : KeyAction::save);
  if (is_letter(c, 'o')) return act(KeyAction::open_project);
  if (is_letter(c, 'n')) return act(KeyAction::new_project);
  if (is_letter(c, 'b')) return act(KeyAction::split);
  if (is_letter(c, 'z') && key.shift) return act(KeyAction::redo);
  if (c == U'z') return act(KeyAction::undo);
  if (is_letter(c, 'x')) return act(KeyAction::cut);
  if (is_letter(c, 'c')) return act(KeyAction::copy);
  if (is_letter(c, 'v')) return act(KeyAction::paste);
  if (is_letter(c, 'd')) return act(key.shift ? KeyAction::detach_audio : KeyAction::duplicate);
  if (is_letter(c, 'l')) return act(key.shift ? KeyAction::toggle_link : KeyAction::toggle_loop);
  return act(KeyAction::reject);
}

// Whether the editor alone lies under a message: no start screen, no
// dialog, no gesture held.
bool editor_under(const WindowModes& modes) {
  return !modes.home_visible && !modes.remove_media_dialog_open && !modes.relink_dialog_open &&
         !modes.export_dialog_open && !modes.canvas_dialog_open && !modes.gesture_held;
}

KeyRoute plain_key(const KeyPress& key) {
  const char32_t c = key.code;
  if (key.alt && is_letter(c, 'x')) return act(KeyAction::clear_marks);
  switch (c) {
    case key_code::del:
    case key_code::backspace:
      return act(key.shift ? KeyAction::ripple_delete : KeyAction::delete_selection);
    case key_code::escape:
      return act(KeyAction::clear_selection);
    case key_code::space:
      return act(KeyAction::toggle_playback);
    case key_code::left:
      return nudge(key, -1, 0, -1);
    case key_code::right:
      return nudge(key, 1, 0, 1);
    case key_code::up:
      return nudge(key, 0, -1, 0);
    case key_code::down:
      return nudge(key, 0, 1, 0);
    case key_code::home:
      return act(KeyAction::go_to_start);
    case key_code::end:
      return act(KeyAction::go_to_end);
    case key_code::insert:
    case U',':
      return act(KeyAction::insert_source);
    case U'.':
      return act(KeyAction::overwrite_source);
    default:
      break;
  }
  if (c >= U'1' && c <= U'9' && !key.alt) {
    KeyRoute route = act(KeyAction::cut_to_angle);
    route.angle = static_cast<std::int32_t>(c - U'0');
    return route;
  }
  if (is_letter(c, 'j')) return act(KeyAction::shuttle_reverse);
  if (is_letter(c, 'k')) return act(KeyAction::pause);
  if (is_letter(c, 'l')) return act(KeyAction::shuttle_forward);
  if (is_letter(c, 'i')) return act(KeyAction::mark_in);
  if (is_letter(c, 'o')) return act(KeyAction::mark_out);
  if (is_letter(c, 'm')) return act(KeyAction::add_marker);
  if (is_letter(c, 'q')) return act(KeyAction::show_timeline);
  // The timeline's tools, and the selection of every clip from the playhead
  // on (Shift: on the track under the pointer only).
  if (is_letter(c, 'v')) return act(KeyAction::tool_select);
  if (is_letter(c, 'r')) return act(KeyAction::tool_roll);
  if (is_letter(c, 'y')) return act(KeyAction::tool_slip);
  if (is_letter(c, 'u')) return act(KeyAction::tool_slide);
  if (is_letter(c, 'c')) return act(KeyAction::tool_cut);
  if (is_letter(c, 'f')) return act(KeyAction::tool_forward);
  if (is_letter(c, 'a')) return act(key.shift ? KeyAction::select_forward_track : KeyAction::select_forward);
  return act(KeyAction::reject);
}

}  // namespace

KeyRoute route_key(const KeyPress& key, const WindowModes& modes) {
  const bool ctrl = key.control || key.meta;
  if (modes.settings_dialog_open) return dialog(key, KeyAction::close_settings_dialog, false);
  // The start screen gives way to an error message shown over it.
  if (modes.home_visible && !modes.error_shown) {
    if (ctrl && is_letter(key.code, 'n')) return act(KeyAction::new_project);
    if (ctrl && is_letter(key.code, 'o')) return act(KeyAction::open_project);
    if (is_tab(key)) return act(KeyAction::reject);
    return act(KeyAction::swallow);
  }
  if (modes.error_shown) {
    // A message mostly tells of the edit just made (a transition it took
    // away) or refused: Ctrl+Z, pressed to take that edit back, closes it
    // and undoes, and Ctrl+Shift+Z redoes, over the editor alone.
    if (ctrl && editor_under(modes)) {
      const KeyRoute route = ctrl_shortcut(key);
      if (route.action == KeyAction::undo || route.action == KeyAction::redo) return route;
    }
    return modal(key, KeyAction::clear_error, true);
  }
  if (modes.remove_media_dialog_open)
    return dialog(key, KeyAction::close_remove_media_dialog, false);
  if (modes.relink_dialog_open) return dialog(key, KeyAction::close_relink_dialog, true);
  if (modes.export_dialog_open) {
    // A running export keeps its dialog.
    if (modes.exporting) return act(is_tab(key) ? KeyAction::reject : KeyAction::swallow);
    return dialog(key, KeyAction::close_export_dialog, false);
  }
  if (modes.canvas_dialog_open) return dialog(key, KeyAction::close_canvas_dialog, false);
  // Escape leaves the full-screen player, as it leaves every full screen.
  if (modes.full_screen && !ctrl && key.code == key_code::escape) return act(KeyAction::leave_full_screen);
  // Shift or Alt may still be held from the press that began the gesture.
  if (modes.gesture_held && !ctrl && key.code == key_code::escape)
    return act(KeyAction::cancel_gesture);
  const KeyRoute route = ctrl ? ctrl_shortcut(key) : plain_key(key);
  // The held gesture's release makes its edit: a shortcut meanwhile would
  // edit the project under it (delete or split the dragged clip, undo the
  // edit before) and leave the gesture to a clip that may be gone. Keys
  // that are no shortcut, Shift and Alt among them, still go on.
  if (modes.gesture_held && route.action != KeyAction::reject) return act(KeyAction::swallow);
  return route;
}

std::string_view action_name(KeyAction action) {
  switch (action) {
    case KeyAction::reject: return "reject";
    case KeyAction::swallow: return "swallow";
    case KeyAction::close_settings_dialog: return "close_settings_dialog";
    case KeyAction::clear_error: return "clear_error";
    case KeyAction::close_remove_media_dialog: return "close_remove_media_dialog";
    case KeyAction::close_relink_dialog: return "close_relink_dialog";
    case KeyAction::close_export_dialog: return "close_export_dialog";
    case KeyAction::close_canvas_dialog: return "close_canvas_dialog";
    case KeyAction::leave_full_screen: return "leave_full_screen";
    case KeyAction::cancel_gesture:
      return "cancel_gesture";
    case KeyAction::new_project: return "new_project";
    case KeyAction::open_project: return "open_project";
    case KeyAction::save: return "save";
    case KeyAction::save_as: return "save_as";
    case KeyAction::split: return "split";
    case KeyAction::undo: return "undo";
    case KeyAction::redo: return "redo";
    case KeyAction::cut: return "cut";
    case KeyAction::copy: return "copy";
    case KeyAction::paste: return "paste";
    case KeyAction::duplicate: return "duplicate";
    case KeyAction::detach_audio: return "detach_audio";
    case KeyAction::toggle_link: return "toggle_link";
    case KeyAction::toggle_loop: return "toggle_loop";
    case KeyAction::clear_marks: return "clear_marks";
    case KeyAction::delete_selection: return "delete_selection";
    case KeyAction::ripple_delete: return "ripple_delete";
    case KeyAction::clear_selection: return "clear_selection";
    case KeyAction::toggle_playback: return "toggle_playback";
    case KeyAction::shuttle_reverse: return "shuttle_reverse";
    case KeyAction::pause: return "pause";
    case KeyAction::shuttle_forward: return "shuttle_forward";
    case KeyAction::mark_in: return "mark_in";
    case KeyAction::mark_out: return "mark_out";
    case KeyAction::add_marker: return "add_marker";
    case KeyAction::nudge: return "nudge";
    case KeyAction::go_to_start: return "go_to_start";
    case KeyAction::show_timeline: return "show_timeline";
    case KeyAction::insert_source: return "insert_source";
    case KeyAction::overwrite_source: return "overwrite_source";
    case KeyAction::go_to_end: return "go_to_end";
    case KeyAction::tool_select: return "tool_select";
    case KeyAction::tool_roll: return "tool_roll";
    case KeyAction::tool_slip: return "tool_slip";
    case KeyAction::tool_slide: return "tool_slide";
    case KeyAction::tool_cut: return "tool_cut";
    case KeyAction::tool_forward: return "tool_forward";
    case KeyAction::select_forward: return "select_forward";
    case KeyAction::select_forward_track: return "select_forward_track";
    case KeyAction::cut_to_angle: return "cut_to_angle";
  }
  return "reject";
}

}  // namespace tarvane::shell
