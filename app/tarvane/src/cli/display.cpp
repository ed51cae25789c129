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

std::string display_text(std::string_view why) {
  return fmt::format(
      "Tarvane needs a display to open its window, and none was found ({}). To export without a "
      "window, use --export (see --help).\n",
      why);
}

}  // namespace

std::optional<std::string> missing_display_text() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool chosen = platform != nullptr && *platform != '\0';
  // Without a choice the toolkit takes the X platform unless a Wayland
  // display is named.
  const bool x11 = chosen ? only_x11(platform) : !set("WAYLAND_DISPLAY");
  std::string why;
  if (!chosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    why = "DISPLAY and WAYLAND_DISPLAY are not set";
  } else if (x11 && !set("DISPLAY")) {
    why = "DISPLAY is not set";
  } else {
    return std::nullopt;
  }
  return display_text(why);
}

std::string unstarted_display_text(UnstartedDisplay why) {
  const auto named = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
  };
  switch (why) {
    case UnstartedDisplay::kXServer:
      return display_text(named("DISPLAY").empty()
                              ? std::string("DISPLAY is not set")
                              : fmt::format("no X server answers on display {}", named("DISPLAY")));
    case UnstartedDisplay::kWayland:
      return display_text(
          fmt::format("no Wayland compositor answers on {}", named("WAYLAND_DISPLAY")));
    case UnstartedDisplay::kPlatform:
      break;
  }
  return display_text(
      fmt::format("the window system \"{}\" that QT_QPA_PLATFORM names cannot be started here",
                  named("QT_QPA_PLATFORM")));
}

}  // namespace tarvane::cli
