#pragma once
// The project file as this editor last read or wrote it: its size, its time
// of change and a hash of its bytes. A Save over a file whose bytes are not
// those any more (another editor saved it meanwhile) asks first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tarvane::workers {

struct ProjectFileStamp {
  std::filesystem::path path;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type changed;
  // None when the bytes are not known (the file as an autosave recorded it):
  // then any other size or time of change counts as a change.
  std::optional<std::uint64_t> hash;
};

// The file at `path` now; nothing when it cannot be read.
[[nodiscard]] std::optional<ProjectFileStamp> stamp_project_file(const std::filesystem::path& path);

// The file at `path` as `text` was read from it, whose time of change was
// `changed` before the read: a change after that time, or during the read,
// is another time of change than the stamp's, and the bytes then say.
[[nodiscard]] ProjectFileStamp stamp_read_project_file(const std::filesystem::path& path,
                                                       std::filesystem::file_time_type changed,
                                                       std::string_view text);

// Whether the file at the stamp's path holds other bytes than it did: a file
// gone is not changed (a Save writes it anew), nor one only touched.
[[nodiscard]] bool changed_on_disk(const ProjectFileStamp& known);

}  // namespace tarvane::workers
