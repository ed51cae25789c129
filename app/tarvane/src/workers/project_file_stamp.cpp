// The project file as this editor last read or wrote it.

#include "workers/project_file_stamp.hpp"

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvane::workers {

std::optional<ProjectFileStamp> stamp_project_file(const std::filesystem::path& path) {
  std::error_code error;
  ProjectFileStamp stamp{path, std::filesystem::file_size(path, error), {}, std::nullopt};
  if (error) return std::nullopt;
  stamp.changed = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read at the size just taken in one go and hashed by the standard
  // library's hash, which takes eight bytes a step: a long project's file is
  // megabytes, and the stamp is on the open's way to its first picture. Of a
  // file that grew meanwhile the bytes up to that size are hashed, and its
  // other size tells the next look that it changed.
  std::string bytes;
  bytes.resize_and_overwrite(static_cast<std::size_t>(stamp.size), [&in](char* to, std::size_t n) {
    in.read(to, static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount());
  });
  if (in.bad()) return std::nullopt;
  stamp.size = bytes.size();
  // The stamp never leaves the process, so a hash of this process is enough.
  stamp.hash = std::hash<std::string_view>{}(bytes);
  return stamp;
}

ProjectFileStamp stamp_read_project_file(const std::filesystem::path& path,
                                         std::filesystem::file_time_type changed,
                                         std::string_view text) {
  return ProjectFileStamp{path, text.size(), changed, std::hash<std::string_view>{}(text)};
}

bool changed_on_disk(const ProjectFileStamp& known) {
  std::error_code error;
  if (!std::filesystem::exists(known.path, error) || error) return false;
  const std::uintmax_t size = std::filesystem::file_size(known.path, error);
  const auto changed = std::filesystem::last_write_time(known.path, error);
  if (!error && size == known.size && changed == known.changed) return false;
  // Another time of change, or a file that cannot be looked at: its bytes say.
  if (!known.hash) return true;
  const auto now = stamp_project_file(known.path);
  return !now || now->size != known.size || now->hash != known.hash;
}

}  // namespace tarvane::workers
