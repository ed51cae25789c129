#pragma once
// Paths shown as text: bytes that are not valid UTF-8 become U+FFFD.

#include <filesystem>
#include <string>

namespace tarvane::shell {

[[nodiscard]] std::string path_to_text(const std::filesystem::path& path);
// The file name without its last extension, as text; empty without a file name.
[[nodiscard]] std::string path_stem_text(const std::filesystem::path& path);
// Paths equal component by component: doubled separators, a trailing
// separator and "." components make no difference; names compare exactly.
[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);
// HOME, or "." when HOME is not set.
[[nodiscard]] std::filesystem::path home_or_current();

}  // namespace tarvane::shell
