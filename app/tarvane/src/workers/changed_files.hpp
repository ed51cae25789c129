#pragma once
// Which of the pool's files were replaced or rewritten on disk while their
// project is open. The project keeps what the file held when it was read
// (its length, size, rate); another file written over it plays and exports
// as it is now, so its tile, strips and clips must follow it. A file being
// written grows for a while: a change counts once two checks in a row find
// the same new size and modification time.

#include <filesystem>
#include <map>
#include <optional>

#include "media_workers/media_file_key.hpp"

namespace tarvane::workers {

class ChangedFiles {
 public:
  // The file at `path` was just read whole (an open, an import, a relink):
  // its version now is the one the project holds.
  void read(const std::filesystem::path& path);
  // A check of a file that is there: true once for each new version, at the
  // second check in a row that finds it changed from the version read and
  // the same as at the check before; that version then counts as read. A
  // file not seen before counts as read now.
  [[nodiscard]] bool settled_change(const std::filesystem::path& path);

 private:
  struct Seen {
    MediaFileKey read;                  // the version the project holds
    std::optional<MediaFileKey> newer;  // another version found by the last check
  };
  std::map<std::filesystem::path, Seen> seen_;
};

// The preview worker's, kept by its thread.
[[nodiscard]] ChangedFiles& changed_files();

}  // namespace tarvane::workers
