#pragma once
// Whether the configuration file names a chat model that takes pictures: a
// [vision] table, or an [ai] table that says `vision = true`. What the menus
// ask before they offer "Describe footage"; the tables themselves are read
// and checked by the job that describes.

#include <filesystem>
#include <string>

namespace tarvane::shell {

// False when the file is missing, unreadable, not TOML, or has neither.
[[nodiscard]] bool names_vision_model(const std::filesystem::path& config);

// How to set one up, naming the file: what the menus say in its place.
[[nodiscard]] std::string vision_model_setup_text(const std::filesystem::path& config);

}  // namespace tarvane::shell
