#pragma once
// Whether the configuration file names a chat model that takes pictures: a
// [vision] table, or an [ai] table that says `vision = true`. What the menus
// ask before they offer "Describe footage"; the tables themselves are read
// and checked by the job that describes.

#include <filesystem>
#include <string>

#include "shell/config_lookup.hpp"

namespace tarvane::shell {

// Not named when the file is missing or has neither; a problem when it
// cannot be read as TOML.
[[nodiscard]] ConfigLookup look_for_vision_model(const std::filesystem::path& config);

// How to set one up, naming the file, or what keeps the file from being
// read: what the menus say in its place.
[[nodiscard]] std::string vision_model_setup_text(const std::filesystem::path& config,
                                                  const ConfigLookup& found);

}  // namespace tarvane::shell
