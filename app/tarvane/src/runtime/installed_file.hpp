#pragma once
// Where the editor's own files outside its executable are: the modules it
// loads and the programs it starts.

#include <expected>
#include <filesystem>
#include <string>

namespace tarvane::runtime {

// `name` beside the executable (the build tree), else in the installed
// tree's module folder (lib/tarvane beside bin); the first when neither
// holds it, for the error that names it. The error is the user's text.
[[nodiscard]] std::expected<std::filesystem::path, std::string> installed_file(const char* name);

}  // namespace tarvane::runtime
