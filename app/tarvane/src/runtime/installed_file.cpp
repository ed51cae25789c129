// The editor's own files, found from its executable's folder so that the
// installed tree can move.

#include "runtime/installed_file.hpp"

#include <system_error>

#ifndef TARVANE_MODULES_FROM_BIN
#define TARVANE_MODULES_FROM_BIN "../lib/tarvane"
#endif

namespace tarvane::runtime {

std::expected<std::filesystem::path, std::string> installed_file(const char* name) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("the editor cannot find its own folder: " + error.message());
  const std::filesystem::path beside = program.parent_path() / name;
  if (std::filesystem::exists(beside, error)) return beside;
  const std::filesystem::path installed =
      (program.parent_path() / TARVANE_MODULES_FROM_BIN / name).lexically_normal();
  if (std::filesystem::exists(installed, error)) return installed;
  return beside;
}

}  // namespace tarvane::runtime
