#pragma once
// Whether the window can have a display, asked before the toolkit starts:
// without one the toolkit's start aborts the process with words about
// reinstalling, where the user needs to hear that there is no display and
// that an export runs without one.

#include <optional>
#include <string>

namespace tarvane::cli {

// The user's text when the environment names no display the window could
// open on; nothing when it names one, or a platform of the toolkit's own
// choosing (QT_QPA_PLATFORM=offscreen, say).
[[nodiscard]] std::optional<std::string> missing_display_text();
// The user's text when the display named could not be opened after all (an
// X display whose server has gone, or that never had one): the toolkit
// found out as it started. `x_display`: its X platform tried DISPLAY.
[[nodiscard]] std::string unstarted_display_text(bool x_display);

}  // namespace tarvane::cli
