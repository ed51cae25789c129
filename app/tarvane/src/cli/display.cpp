// Whether the window can have a display; see display.hpp.

#include "cli/display.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <string_view>

namespace tarvane::cli {
namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Whether QT_QPA_PLATFORM names only the X11 platform ("xcb", maybe with
// options after a colon), which cannot start without DISPLAY; any other
// name, or a list with a fallback, is the toolkit's to try.
bool only_x11(std::string_view platforms) {
  return platforms.substr(0, platforms.find(':')) == "xcb" &&
         platforms.find(';') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> missing_display_text() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool chosen = platform != nullptr && *platform != '\0';
  std::string_view unset;
  if (!chosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    unset = "DISPLAY and WAYLAND_DISPLAY are not set";
  } else if (chosen && only_x11(platform) && !set("DISPLAY")) {
    unset = "DISPLAY is not set";
  } else {
    return std::nullopt;
  }
  return fmt::format(
      "Tarvane needs a display to open its window, and none was found ({}). To export without a "
      "window, use --export (see --help).\n",
      unset);
}

}  // namespace tarvane::cli
