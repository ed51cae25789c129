#pragma once
// What a key press that reached the main window asks for (KeyRouter::route).

#include "records/record_fields.hpp"

namespace tarvane::ui {

// `action` names the shortcut ("undo", "nudge", …; "reject" passes the key
// on, "swallow" takes it and does nothing). A nudge moves the selected clip by
// (dx, dy) canvas pixels and, when nothing moved, steps the playhead by
// `fallback_step` frames (0: the key is then rejected). `angle` is the
// number of a cut to an angle (1-9).
#define TV_RECORD_KeyCommand(F, A) \
  F(Text, action)                  \
  F(Float, dx)                     \
  F(Float, dy)                     \
  F(Int, fallback_step)            \
  F(Int, angle)
struct KeyCommand {
  TV_PLAIN_RECORD(KeyCommand)
};

}  // namespace tarvane::ui
