// A project known by its first bytes.

#include "tarvane/models/project_file_kind.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <system_error>

namespace tarvane::models::persist {

namespace {

// Tells a project from other files by its leading bytes: the text must open with a brace and hold
// the quoted kind near the front. A path can also pass on its extension alone, in any letter case,
// and then the file is never opened.
constexpr std::string_view kQuotedKind = "\"tarvane.project\"";

}  // namespace

bool starts_as_project(std::string_view head) {
  if (!head.starts_with('{')) return false;
  // As the MIME magic's offset range 1:256: the kind begins at byte 1 to 256.
  const std::size_t at = head.find(kQuotedKind, 1);
  return at != std::string_view::npos && at <= 256;
}

bool is_project_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  // O_NONBLOCK keeps the open from hanging if the path has become a FIFO since the check above.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::array<char, kProjectHeadBytes> head{};
  std::size_t have = 0;
  // One read may return fewer bytes than asked for. End of file or an error ends the loop, and the
  // bytes so far are judged.
  while (have < head.size()) {
    const ssize_t got = ::read(fd, head.data() + have, head.size() - have);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return starts_as_project(std::string_view(head.data(), have));
}

bool names_project(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".tarvane" || is_project_file(path);
}

}  // namespace tarvane::models::persist
