#pragma once
// The error dialog's text for files that could not be imported or read: one
// file and its reason, or every file of a run of failures with each reason,
// so that one dialog names them all.

#include <string>
#include <string_view>
#include <vector>

namespace tarvane::workers {

struct FailedFile {
  std::string path;
  std::string reason;
};

// "Couldn't {verb} <path>: <reason>" for one file ("import", "read"); for
// several a first line with their number ("Couldn't import 3 files:") and a
// line per file. Empty for none.
[[nodiscard]] std::string failed_files_message(std::string_view verb, const std::vector<FailedFile>& failed);

}  // namespace tarvane::workers
