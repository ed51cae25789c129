#pragma once
// Where the program keeps its own files (configuration, recent projects,
// autosave slots, the frame cache).

#include <filesystem>

namespace tarvane::support {

// ".tarvane" in the folder named by HOME, or in the current folder ("./.tarvane")
// when HOME is unset or empty. Creates nothing.
[[nodiscard]] std::filesystem::path app_folder();

}  // namespace tarvane::support
