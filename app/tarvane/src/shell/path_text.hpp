#pragma once
// Paths as the shell shows and compares them.

#include <filesystem>
#include <string>

namespace tarvane::shell {

// The file name without its last extension, as text (support::path_text);
// empty without a file name.
[[nodiscard]] std::string path_stem_text(const std::filesystem::path& path);
// Paths equal component by component: doubled separators, a trailing
// separator and "." components make no difference; names compare exactly.
[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tarvane::shell
