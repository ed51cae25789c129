// The project file as this editor last read or wrote it.

#include "workers/project_file_stamp.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "workers/autosave.hpp"

namespace tarvane::workers {

std::optional<ProjectFileStamp> stamp_project_file(const std::filesystem::path& path) {
  std::error_code error;
  ProjectFileStamp stamp{path, std::filesystem::file_size(path, error), {}, 0};
  if (error) return std::nullopt;
  stamp.changed = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  stamp.size = bytes.size();
  stamp.hash = autosave::fnv1a64(bytes);
  return stamp;
}

bool changed_on_disk(const ProjectFileStamp& known) {
  std::error_code error;
  if (!std::filesystem::exists(known.path, error) || error) return false;
  const std::uintmax_t size = std::filesystem::file_size(known.path, error);
  const auto changed = std::filesystem::last_write_time(known.path, error);
  if (!error && size == known.size && changed == known.changed) return false;
  // Another time of change, or a file that cannot be looked at: its bytes say.
  const auto now = stamp_project_file(known.path);
  return !now || now->size != known.size || now->hash != known.hash;
}

}  // namespace tarvane::workers
