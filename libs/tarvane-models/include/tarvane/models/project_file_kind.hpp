#pragma once
// Whether a file is a project by its first bytes, whatever its name: a JSON
// object whose schema record names the project kind near its start, the rule
// the shared MIME type's magic follows (install/tarvane-mime.xml), so a file
// the file manager calls a project ("film.orig.json", a copy kept under
// another name) opens as one and is never taken for media.

#include <filesystem>
#include <string_view>

namespace tarvane::models::persist {

// The most a project's head is read for: "tarvane.project", quoted, begins
// within its first 256 bytes after the opening brace.
inline constexpr std::size_t kProjectHeadBytes = 1 + 256 + 17;

// Whether `head`, a file's first bytes, begins as a project's.
[[nodiscard]] bool starts_as_project(std::string_view head);

// Whether the regular file at `path` begins as a project's; false for
// anything else (no file, a folder, a pipe or a device, which is never read).
[[nodiscard]] bool is_project_file(const std::filesystem::path& path);

// Whether `path` names a project: by its extension (.tarvane in any case),
// or by the first bytes of the file there, whatever its name.
[[nodiscard]] bool names_project(const std::filesystem::path& path);

}  // namespace tarvane::models::persist
