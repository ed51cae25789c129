#include "tarvane/cache/cache_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace tarvane::cache {

std::expected<std::filesystem::path, CacheError> default_cache_dir() {
  const char* home = std::getenv("HOME");
  std::string base = home ? home : "";
  if (base.empty()) {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) base = pw->pw_dir;
  }
  if (base.empty()) return std::unexpected(CacheError::io("cannot determine the home folder"));
  return std::filesystem::path(base) / ".tarvane" / "cache";
}

std::filesystem::path sandbox_cache_dir() {
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec || tmp.empty()) tmp = "/tmp";
  return tmp / ("tarvane-agent-sandbox-" + std::to_string(::geteuid()));
}

}  // namespace tarvane::cache
