// Paths as the shell shows and compares them.

#include "shell/path_text.hpp"

#include <vector>

#include "tarvane/support/utf8.hpp"

namespace tarvane::shell {
namespace {

std::vector<std::string> components(const std::filesystem::path& p) {
  std::vector<std::string> out;
  for (const auto& part : p) {
    const std::string s = part.native();
    if (s.empty() || s == ".") continue;
    out.push_back(s);
  }
  return out;
}

}  // namespace

std::string path_stem_text(const std::filesystem::path& path) {
  if (!path.has_filename()) return {};
  return support::path_text(path.stem());
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  // An absolute and a relative spelling never match.
  if (a.has_root_directory() != b.has_root_directory()) return false;
  return components(a) == components(b);
}

}  // namespace tarvane::shell
