/*
 * Builds both cache paths by joining a folder name onto a base folder.
 */
#include "tarvane/cache/cache_paths.hpp"

#include <unistd.h>

#include <string>
#include <system_error>

#include "tarvane/support/app_folder.hpp"

namespace tarvane::cache {

std::filesystem::path default_cache_dir() { return support::app_folder() / "cache"; }

std::filesystem::path sandbox_cache_dir() {
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  // The error_code overload doesn't throw on an unusable TMPDIR, so user 1000 then gets
  // /tmp/tarvane-agent-sandbox-1000.
  if (ec || tmp.empty()) tmp = "/tmp";
  return tmp / ("tarvane-agent-sandbox-" + std::to_string(::geteuid()));
}

}  // namespace tarvane::cache
