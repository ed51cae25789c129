// The error dialog's text for the files that could not be imported.

#include "shell/import_failures.hpp"

#include <fmt/format.h>

namespace tarvane::shell {

std::string import_failure_message(const std::vector<FailedImport>& failed) {
  if (failed.empty()) return {};
  if (failed.size() == 1) return fmt::format("Couldn't import {}: {}", failed.front().path, failed.front().reason);
  std::string text = fmt::format("Couldn't import {} files:", failed.size());
  for (const FailedImport& f : failed) text += fmt::format("\n{}: {}", f.path, f.reason);
  return text;
}

}  // namespace tarvane::shell
