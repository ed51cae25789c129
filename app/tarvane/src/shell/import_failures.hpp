#pragma once
// The error dialog's text for files that could not be imported: one file
// and its reason, or every file of a run of failures with each reason, so
// that one dialog names them all.

#include <string>
#include <vector>

namespace tarvane::shell {

struct FailedImport {
  std::string path;
  std::string reason;
};

// "Couldn't import <path>: <reason>" for one file; for several a first line
// with their number and a line per file. Empty for none.
[[nodiscard]] std::string import_failure_message(const std::vector<FailedImport>& failed);

}  // namespace tarvane::shell
