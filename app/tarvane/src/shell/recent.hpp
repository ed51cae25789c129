#pragma once
// The list of recently opened or saved projects, kept in
// $HOME/.tarvane/recent.json as a JSON array of paths, newest first, at most
// ten. Reading never fails (a bad file reads as empty); pushing rewrites the
// file atomically and returns the new list even when the write failed.

#include <filesystem>
#include <string>
#include <vector>

namespace tarvane::shell::recent {

inline constexpr std::size_t kMaxEntries = 10;

struct RecentProject {
  std::string name;  // file stem of the path
  std::string path;  // the whole path as text
  friend bool operator==(const RecentProject&, const RecentProject&) = default;
};

[[nodiscard]] std::filesystem::path file_path();
[[nodiscard]] std::vector<std::filesystem::path> load(const std::filesystem::path& file);
std::vector<std::filesystem::path> push(const std::filesystem::path& file,
                                        const std::filesystem::path& project);
[[nodiscard]] std::vector<RecentProject> to_ui_model(
    const std::vector<std::filesystem::path>& paths);
// The file's written form: two-space indented array, no trailing newline.
[[nodiscard]] std::string serialise(const std::vector<std::filesystem::path>& paths);

}  // namespace tarvane::shell::recent
