/*
 * Tables of key presses and the route each must get, given what the window is showing at that
 * moment. press() packs a key code and its modifiers for route_key(), and a single test body
 * compares the answer with the expected KeyRoute. Two outcomes start nothing and are easy to mix
 * up: swallow takes the key so that nothing else acts on it, while reject lets it go on, as Tab
 * must to move between controls. The first table covers the home screen, dialogs, errors, full
 * screen and held drags; the other two cover the plain editor.
 */
#include "logic/key_routing.hpp"

#include <gtest/gtest.h>

namespace tarvane::shell {
namespace {

using A = KeyAction;
namespace k = key_code;

// The modifiers held during a press, each off unless a constant below names it.
struct Mods {
  bool control = false;
  bool meta = false;
  bool alt = false;
  bool shift = false;
};
constexpr Mods none{};
constexpr Mods ctrl{.control = true};
constexpr Mods meta{.meta = true};
constexpr Mods ctrl_shift{.control = true, .shift = true};
constexpr Mods ctrl_alt{.control = true, .alt = true};
constexpr Mods shift{.shift = true};
constexpr Mods alt{.alt = true};

// KeyPress is filled by position with four flags of one type: if their order there changes, this
// still compiles but tests the wrong modifiers, so keep the two in step.
KeyPress press(char32_t code, Mods m) { return KeyPress{code, m.control, m.meta, m.alt, m.shift}; }

// One row of the tables: `code` pressed with `mods` held while the window is in `modes` must route
// to `expected`. The name is only for the failure message.
struct Case {
  const char* name;
  WindowModes modes;
  // A letter is given as the character typed, so its case matters and is set apart from Shift.
  // Other keys come from key_code, and 0 is a press with no known code, such as a modifier on its
  // own.
  char32_t code;
  Mods mods;
  KeyRoute expected;
};

// Nothing open, shown or held: the state in which the editor's own shortcuts work. The constants
// after it set just the modes they are about and leave the others at their defaults.
constexpr WindowModes editor{};
constexpr WindowModes home{.home_visible = true};
constexpr WindowModes settings{.settings_dialog_open = true};
// States that set two modes at once, like this one, are there to fix which of the two gets the key
// first.
constexpr WindowModes home_error{.home_visible = true, .error_shown = true};
constexpr WindowModes error{.error_shown = true};
// Designated initialisers must follow the order in which WindowModes declares its members, so a
// new combination has to list them in that order too.
constexpr WindowModes error_over_export{.error_shown = true, .export_dialog_open = true};
constexpr WindowModes remove_media{.remove_media_dialog_open = true};
constexpr WindowModes relink{.relink_dialog_open = true};
constexpr WindowModes export_idle{.export_dialog_open = true};
// The dialog stays open while the export runs; the second flag changes what Escape does there,
// from closing to nothing.
constexpr WindowModes export_running{.export_dialog_open = true, .exporting = true};
constexpr WindowModes canvas{.canvas_dialog_open = true};
constexpr WindowModes full_screen{.full_screen = true};
constexpr WindowModes full_screen_error{.error_shown = true, .full_screen = true};
constexpr WindowModes settings_and_export{.settings_dialog_open = true, .export_dialog_open = true};
// A drag or trim under way with the pointer still down. Edits by key have to wait for it, since
// they could change the clips it is working on.
constexpr WindowModes gesture{.gesture_held = true};
constexpr WindowModes gesture_under_error{.error_shown = true, .gesture_held = true};

// A route with an action alone. Nudges and cuts to an angle carry numbers as well and are written
// out in full in the tables.
KeyRoute act(A a) { return KeyRoute{a}; }

// One fixture serves all three tables. Each instantiation needs a prefix of its own, and a new
// table can be added without another test body.
class KeyRoutingTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyRoutingTest, Routes) {
  const auto& c = GetParam();
  // The action's name is added because it says more in a failure than the route's numbers;
  // route_key() is called again for it only when the comparison fails.
  EXPECT_EQ(route_key(press(c.code, c.mods), c.modes), c.expected)
      << c.name << ": got " << action_name(route_key(press(c.code, c.mods), c.modes).action);
}

// What is on top decides. Escape clears an error before it leaves full screen or cancels a drag,
// and closes the settings before the export dialog. An error leaves Ctrl+Z and Ctrl+Shift+Z
// working in the editor, but not on the home screen, over the export dialog or during a drag. Tab,
// with or without Shift, goes on in dialogs and on the home screen, but is taken there when an
// error is shown; Ctrl+Tab is taken. During a drag, Tab and a lone modifier still go on, while
// editing keys, tool keys and Space are taken.
INSTANTIATE_TEST_SUITE_P(
    ModalStates, KeyRoutingTest,
    ::testing::Values(
        Case{"settings: Ctrl+Z is taken", settings, U'z', ctrl, act(A::swallow)},
        Case{"settings: Delete is taken", settings, k::del, none, act(A::swallow)},
        Case{"settings: Space is taken", settings, k::space, none, act(A::swallow)},
        Case{"settings: Escape closes", settings, k::escape, none, act(A::close_settings_dialog)},
        Case{"settings: Enter does nothing", settings, k::enter, none, act(A::swallow)},
        Case{"settings before export", settings_and_export, k::escape, none,
             act(A::close_settings_dialog)},
        Case{"home: Ctrl+N", home, U'n', ctrl, act(A::new_project)},
        Case{"home: meta+N", home, U'N', meta, act(A::new_project)},
        Case{"home: Ctrl+O", home, U'o', ctrl, act(A::open_project)},
        Case{"home: Ctrl+Shift+O", home, U'O', ctrl_shift, act(A::open_project)},
        Case{"home: Ctrl+S is taken", home, U's', ctrl, act(A::swallow)},
        Case{"home: Escape is taken", home, k::escape, none, act(A::swallow)},
        Case{"home: Space is taken", home, k::space, none, act(A::swallow)},
        Case{"home: arrows are taken", home, k::left, none, act(A::swallow)},
        Case{"home: plain n is taken", home, U'n', none, act(A::swallow)},
        Case{"home: Tab moves on", home, k::tab, none, act(A::reject)},
        Case{"home: Shift+Tab moves back", home, k::tab, shift, act(A::reject)},
        Case{"home: Ctrl+Tab is taken", home, k::tab, ctrl, act(A::swallow)},
        Case{"home with error: Tab is taken", home_error, k::tab, none, act(A::swallow)},
        Case{"home with error: Ctrl+N waits", home_error, U'n', ctrl, act(A::swallow)},
        Case{"home with error: Escape clears", home_error, k::escape, none, act(A::clear_error)},
        Case{"home with error: Enter clears", home_error, k::enter, none, act(A::clear_error)},
        Case{"error: Enter clears", error, k::enter, none, act(A::clear_error)},
        Case{"error: Delete is taken", error, k::del, none, act(A::swallow)},
        Case{"error: Ctrl+Z undoes", error, U'z', ctrl, act(A::undo)},
        Case{"error: Ctrl+Shift+Z redoes", error, U'Z', ctrl_shift, act(A::redo)},
        Case{"error: Ctrl+S is taken", error, U's', ctrl, act(A::swallow)},
        Case{"home with error: Ctrl+Z is taken", home_error, U'z', ctrl, act(A::swallow)},
        Case{"error over export: Ctrl+Z is taken", error_over_export, U'z', ctrl, act(A::swallow)},
        Case{"remove media: Escape", remove_media, k::escape, none,
             act(A::close_remove_media_dialog)},
        Case{"remove media: Enter does nothing", remove_media, k::enter, none, act(A::swallow)},
        Case{"relink: Escape", relink, k::escape, none, act(A::close_relink_dialog)},
        Case{"relink: Enter", relink, k::enter, none, act(A::close_relink_dialog)},
        Case{"export: Escape closes", export_idle, k::escape, none, act(A::close_export_dialog)},
        Case{"export running: Escape keeps it", export_running, k::escape, none, act(A::swallow)},
        Case{"export: Ctrl+Z is taken", export_idle, U'z', ctrl, act(A::swallow)},
        Case{"canvas: Escape", canvas, k::escape, none, act(A::close_canvas_dialog)},
        Case{"canvas: Enter does nothing", canvas, k::enter, none, act(A::swallow)},
        Case{"settings: Tab moves on", settings, k::tab, none, act(A::reject)},
        Case{"remove media: Shift+Tab moves back", remove_media, k::tab, shift, act(A::reject)},
        Case{"relink: Tab moves on", relink, k::tab, none, act(A::reject)},
        Case{"export: Tab moves on", export_idle, k::tab, none, act(A::reject)},
        Case{"export running: Tab reaches its Cancel", export_running, k::tab, none,
             act(A::reject)},
        Case{"export: Ctrl+Tab is taken", export_idle, k::tab, ctrl, act(A::swallow)},
        Case{"canvas: Shift+Tab moves back", canvas, k::tab, shift, act(A::reject)},
        Case{"full screen: Escape leaves it", full_screen, k::escape, none,
             act(A::leave_full_screen)},
        Case{"full screen: Space still plays", full_screen, k::space, none,
             act(A::toggle_playback)},
        Case{"full screen with error: Escape clears it first", full_screen_error, k::escape, none,
             act(A::clear_error)},
        Case{"a drag held: Escape cancels it", gesture, k::escape, none, act(A::cancel_gesture)},
        Case{"a trim alone held: Shift+Escape cancels it", gesture, k::escape, shift,
             act(A::cancel_gesture)},
        Case{"a drag held under an error: Escape clears it first", gesture_under_error, k::escape,
             none, act(A::clear_error)},
        Case{"a drag held: Delete waits", gesture, k::del, none, act(A::swallow)},
        Case{"a drag held: Shift+Backspace waits", gesture, k::backspace, shift, act(A::swallow)},
        Case{"a drag held: Ctrl+Z waits", gesture, U'z', ctrl, act(A::swallow)},
        Case{"a drag held under an error: Ctrl+Z waits", gesture_under_error, U'z', ctrl,
             act(A::swallow)},
        Case{"a drag held: Ctrl+B waits", gesture, U'b', ctrl, act(A::swallow)},
        Case{"a drag held: an arrow waits", gesture, k::left, none, act(A::swallow)},
        Case{"a drag held: a tool's key waits", gesture, U'r', none, act(A::swallow)},
        Case{"a drag held: Space waits", gesture, k::space, none, act(A::swallow)},
        Case{"a drag held: a modifier alone goes on", gesture, 0, shift, act(A::reject)},
        Case{"a drag held: Tab goes on", gesture, k::tab, none, act(A::reject)}));

// Meta counts as Control for undo here, as it does for Ctrl+N on the home screen. Most letters
// match in either case, as the capital V for paste shows, but undo wants a small z: a capital Z
// without Shift, which Caps Lock can produce, is rejected and not taken for redo. With Shift held,
// both z and Z redo. Alt does not stop Ctrl+S from saving. A key with a plain meaning does not
// fall back to it under Control: Ctrl+J, Ctrl+Space, Ctrl+Delete and Ctrl+Left are all rejected.
INSTANTIATE_TEST_SUITE_P(
    CtrlShortcuts, KeyRoutingTest,
    ::testing::Values(
        Case{"Ctrl+S", editor, U's', ctrl, act(A::save)},
        Case{"Ctrl+Shift+S", editor, U'S', ctrl_shift, act(A::save_as)},
        Case{"Ctrl+Alt+S saves normally", editor, U's', ctrl_alt, act(A::save)},
        Case{"Ctrl+O", editor, U'o', ctrl, act(A::open_project)},
        Case{"Ctrl+N", editor, U'n', ctrl, act(A::new_project)},
        Case{"Ctrl+B", editor, U'b', ctrl, act(A::split)},
        Case{"Ctrl+z undoes", editor, U'z', ctrl, act(A::undo)},
        Case{"meta+z undoes", editor, U'z', meta, act(A::undo)},
        Case{"Ctrl+Shift+Z redoes", editor, U'Z', ctrl_shift, act(A::redo)},
        Case{"Ctrl+Shift+z redoes", editor, U'z', ctrl_shift, act(A::redo)},
        Case{"Ctrl+Z without Shift", editor, U'Z', ctrl, act(A::reject)},
        Case{"Ctrl+C", editor, U'c', ctrl, act(A::copy)},
        Case{"Ctrl+V", editor, U'V', ctrl, act(A::paste)},
        Case{"Ctrl+D", editor, U'd', ctrl, act(A::duplicate)},
        Case{"Ctrl+L", editor, U'l', ctrl, act(A::toggle_loop)},
        Case{"Ctrl+X cuts", editor, U'x', ctrl, act(A::cut)},
        Case{"Ctrl+Shift+D detaches the audio", editor, U'D', ctrl_shift, act(A::detach_audio)},
        Case{"Ctrl+Shift+L links or unlinks", editor, U'L', ctrl_shift, act(A::toggle_link)},
        Case{"Ctrl+Space", editor, k::space, ctrl, act(A::reject)},
        Case{"Ctrl+Delete", editor, k::del, ctrl, act(A::reject)},
        Case{"Ctrl+Left", editor, k::left, ctrl, act(A::reject)},
        Case{"Ctrl+J", editor, U'j', ctrl, act(A::reject)}));

// A nudge's first two numbers are the steps across and down, 1 or 10 with Shift; the third stays
// at -1 or 1 for Left and Right even with Shift, and is 0 for Up and Down. So Shift+Left gives
// -10, 0, -1. For a digit the fourth number is the angle: 9 gives 9, while 0 names none and is
// rejected, as are digits with Alt or Control. Shift changes what Delete and A do but not J.
// Unlike in a window showing an error, Enter has no use here and goes on.
INSTANTIATE_TEST_SUITE_P(
    PlainKeys, KeyRoutingTest,
    ::testing::Values(
        Case{"Alt+X clears the marks", editor, U'x', alt, act(A::clear_marks)},
        Case{"Alt+Shift+X", editor, U'X', Mods{.alt = true, .shift = true}, act(A::clear_marks)},
        Case{"plain x", editor, U'x', none, act(A::reject)},
        Case{"Delete", editor, k::del, none, act(A::delete_selection)},
        Case{"Backspace", editor, k::backspace, none, act(A::delete_selection)},
        Case{"Shift+Delete ripple-deletes", editor, k::del, shift, act(A::ripple_delete)},
        Case{"Escape clears the selection", editor, k::escape, none, act(A::clear_selection)},
        Case{"Space", editor, k::space, none, act(A::toggle_playback)},
        Case{"Tab moves on to the controls", editor, k::tab, none, act(A::reject)},
        Case{"Shift+Tab moves back", editor, k::tab, shift, act(A::reject)},
        Case{"J", editor, U'j', none, act(A::shuttle_reverse)},
        Case{"Shift+J", editor, U'J', shift, act(A::shuttle_reverse)},
        Case{"K", editor, U'k', none, act(A::pause)},
        Case{"L", editor, U'L', none, act(A::shuttle_forward)},
        Case{"I", editor, U'i', none, act(A::mark_in)},
        Case{"O", editor, U'o', none, act(A::mark_out)},
        Case{"M", editor, U'm', none, act(A::add_marker)},
        Case{"V chooses the select tool", editor, U'v', none, act(A::tool_select)},
        Case{"R chooses the roll tool", editor, U'R', none, act(A::tool_roll)},
        Case{"Y chooses the slip tool", editor, U'y', none, act(A::tool_slip)},
        Case{"U chooses the slide tool", editor, U'u', none, act(A::tool_slide)},
        Case{"C chooses the cut tool", editor, U'c', none, act(A::tool_cut)},
        Case{"F chooses the select-forward tool", editor, U'f', none, act(A::tool_forward)},
        Case{"A selects forward", editor, U'a', none, act(A::select_forward)},
        Case{"Shift+A selects forward on one track", editor, U'A', shift, act(A::select_forward_track)},
        Case{"Home", editor, k::home, none, act(A::go_to_start)},
        Case{"End", editor, k::end, none, act(A::go_to_end)},
        Case{"Q back to the timeline's player", editor, U'q', none, act(A::show_timeline)},
        Case{"comma inserts the source", editor, U',', none, act(A::insert_source)},
        Case{"Insert inserts the source", editor, k::insert, none, act(A::insert_source)},
        Case{"full stop overwrites with the source", editor, U'.', none, act(A::overwrite_source)},
        Case{"Left", editor, k::left, none, KeyRoute{A::nudge, -1, 0, -1}},
        Case{"Shift+Left", editor, k::left, shift, KeyRoute{A::nudge, -10, 0, -1}},
        Case{"Right", editor, k::right, none, KeyRoute{A::nudge, 1, 0, 1}},
        Case{"Shift+Right", editor, k::right, shift, KeyRoute{A::nudge, 10, 0, 1}},
        Case{"Up has no fallback", editor, k::up, none, KeyRoute{A::nudge, 0, -1, 0}},
        Case{"Shift+Down", editor, k::down, shift, KeyRoute{A::nudge, 0, 10, 0}},
        Case{"1 cuts to angle 1", editor, U'1', none, KeyRoute{A::cut_to_angle, 0, 0, 0, 1}},
        Case{"9 cuts to angle 9", editor, U'9', none, KeyRoute{A::cut_to_angle, 0, 0, 0, 9}},
        Case{"0 names no angle", editor, U'0', none, act(A::reject)},
        Case{"Alt+2 is no cut", editor, U'2', alt, act(A::reject)},
        Case{"Ctrl+2 is no cut", editor, U'2', ctrl, act(A::reject)},
        Case{"Enter", editor, k::enter, none, act(A::reject)},
        Case{"an unknown key", editor, 0, none, act(A::reject)}));

}  // namespace
}  // namespace tarvane::shell
