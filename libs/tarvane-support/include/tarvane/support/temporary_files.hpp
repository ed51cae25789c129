#pragma once
// The hidden temporary files that whole-file writes (saves, autosaves,
// exports) fill before renaming them over their target, and the clean-up of
// the ones a killed process left behind.
//
// Name: ".<target name>.tarvane-<pid>-<n>@<host>.tmp" in the target's folder,
// with the writing process's id, a counter unique within that process and the
// machine it runs on; the program's name in it keeps a user's own hidden files
// out of the clean-up, and the machine's keeps the files other machines write
// into a shared folder (a render farm's) out of it while they may run.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace tarvane::support {

// A fresh temporary name for `target`, beside it; the target's name in it is
// cut where the whole would pass the system's limit on a file's name.
[[nodiscard]] std::filesystem::path sibling_temporary(const std::filesystem::path& target);

// The id of the process that wrote a file of that name; nothing when the name
// is not one of ours.
[[nodiscard]] std::optional<pid_t> temporary_writer(std::string_view file_name);

// True while a process of that id runs (or exists but is not ours to signal).
[[nodiscard]] bool process_runs(pid_t pid);

// Removes from `folder` (not below it) the regular files named as our
// temporaries, owned by this user, whose writing process on this machine no
// longer runs (a name without a machine, an earlier version's, counts as this
// machine's); this process's own and other machines' are never touched.
// `runs` answers for a process id.
// Returns how many were removed; errors (a folder that cannot be listed, a
// file that cannot be removed) only leave files in place.
std::size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                     const std::function<bool(pid_t)>& runs = process_runs);

// While it lives, a note in `notes` (a folder of the program's own, made when
// missing, and made or narrowed to 0700 whatever the umask) says that this process writes temporaries in `folder`, so that a
// later start can take away what the process left there if it was killed
// (remove_abandoned_temporaries). The note goes with it. A note that cannot
// be written leaves the clean-up to the next write into that folder.
class TemporaryFolderNote {
 public:
  TemporaryFolderNote(const std::filesystem::path& notes, const std::filesystem::path& folder);
  ~TemporaryFolderNote();
  TemporaryFolderNote(const TemporaryFolderNote&) = delete;
  TemporaryFolderNote& operator=(const TemporaryFolderNote&) = delete;

 private:
  std::filesystem::path note_;
};

// For every note in `notes` whose process on this machine no longer runs
// (other machines' notes, in a shared home, stay): removes the stale
// temporaries of the folder it names (remove_stale_temporaries), then the
// note. The notes of processes that run (another editor writing now) and
// their temporaries stay. Returns how many temporaries were removed.
std::size_t remove_abandoned_temporaries(const std::filesystem::path& notes,
                                         const std::function<bool(pid_t)>& runs = process_runs);

}  // namespace tarvane::support
