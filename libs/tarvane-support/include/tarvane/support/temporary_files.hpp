#pragma once
// The hidden temporary files that whole-file writes (saves, autosaves,
// exports) fill before renaming them over their target, and the clean-up of
// the ones a killed process left behind.
//
// Name: ".<target name>.<pid>-<n>.tmp" in the target's folder, with the
// writing process's id and a counter unique within that process.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace tarvane::support {

// A fresh temporary name for `target`, beside it.
[[nodiscard]] std::filesystem::path sibling_temporary(const std::filesystem::path& target);

// The id of the process that wrote a file of that name; nothing when the name
// is not one of ours.
[[nodiscard]] std::optional<pid_t> temporary_writer(std::string_view file_name);

// True while a process of that id runs (or exists but is not ours to signal).
[[nodiscard]] bool process_runs(pid_t pid);

// Removes from `folder` (not below it) the regular files named as our
// temporaries, owned by this user, whose writing process no longer runs;
// this process's own are never touched. `runs` answers for a process id.
// Returns how many were removed; errors (a folder that cannot be listed, a
// file that cannot be removed) only leave files in place.
std::size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                     const std::function<bool(pid_t)>& runs = process_runs);

}  // namespace tarvane::support
