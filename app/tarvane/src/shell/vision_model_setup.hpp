#pragma once
// What the menus say in the place of "Describe footage" while the
// configuration names no chat model that takes pictures (look_for_vision_model).

#include <filesystem>
#include <string>

#include "shell/config_lookup.hpp"

namespace tarvane::shell {

// How to set one up, naming the file, or what keeps the file from being
// read.
[[nodiscard]] std::string vision_model_setup_text(const std::filesystem::path& config,
                                                  const ConfigLookup& found);

}  // namespace tarvane::shell
