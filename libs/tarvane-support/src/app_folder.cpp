/*
 * Gives the path of the .tarvane folder under HOME, or under the working directory when HOME is
 * unset or empty.
 */
#include "tarvane/support/app_folder.hpp"

#include <cstdlib>

namespace tarvane::support {

std::filesystem::path app_folder() {
  const char* home = std::getenv("HOME");
  const std::filesystem::path base =
      home != nullptr && *home != '\0' ? std::filesystem::path(home) : std::filesystem::path(".");
  return base / ".tarvane";
}

}  // namespace tarvane::support
