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
// Why the toolkit could not open the display it was given after all: its X
// platform reached no server on DISPLAY (one that has gone, or that never
// had one; DISPLAY empty too), its Wayland platform no compositor, or the
// platform QT_QPA_PLATFORM names is not there at all.
enum class UnstartedDisplay { kXServer, kWayland, kPlatform };
// The user's text for that, found out as the toolkit started.
[[nodiscard]] std::string unstarted_display_text(UnstartedDisplay why);

}  // namespace tarvane::cli
