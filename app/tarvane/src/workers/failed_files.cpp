// The error dialog's text for the files that could not be imported or read.

#include "workers/failed_files.hpp"

#include <fmt/format.h>

namespace tarvane::workers {

std::string failed_files_message(std::string_view verb, const std::vector<FailedFile>& failed) {
  if (failed.empty()) return {};
  if (failed.size() == 1) return fmt::format("Couldn't {} {}: {}", verb, failed.front().path, failed.front().reason);
  std::string text = fmt::format("Couldn't {} {} files:", verb, failed.size());
  for (const FailedFile& f : failed) text += fmt::format("\n{}: {}", f.path, f.reason);
  return text;
}

}  // namespace tarvane::workers
