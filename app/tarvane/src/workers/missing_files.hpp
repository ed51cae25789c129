#pragma once
// Which of the pool's files the window shows as missing. A file that could
// not be found stays missing until a check finds it whole again: a file
// copied back into place appears with its first bytes and grows, and a tile,
// strip, waveform or picture made of it then shows a part of it, or nothing,
// and nothing makes them again once the copy ends. A file is whole once two
// checks in a row find it at the same size and modification time and it then
// opens as media (the caller probes it).

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "media_workers/media_file_key.hpp"

namespace tarvane::workers {

class MissingFiles {
 public:
  // Whether the file at `path` is to be shown as missing: it cannot be
  // found now (and is held missing from then on), or it could not be found
  // before and has not been taken back since.
  [[nodiscard]] bool missing(const std::filesystem::path& path);
  // Forgets the held files that none of `paths` names (a project left, a
  // media item deleted).
  void keep_only(const std::set<std::filesystem::path>& paths);
  // A check of a held file: true once for each version of it, at the
  // second check in a row that finds it there, readable and unchanged;
  // false for a file not held, not there or not readable, still changing,
  // or whose version was tried.
  [[nodiscard]] bool settled(const std::filesystem::path& path);
  // The file is back (a check found it whole, or a relink or an import read
  // it): no longer missing.
  void take_back(const std::filesystem::path& path);

 private:
  struct Seen {
    std::optional<MediaFileKey> file;  // what the last check found; none: not there
    bool tried = false;                // `settled` said so for this version
  };
  std::map<std::filesystem::path, Seen> held_;
};

// The preview worker's, kept by its thread.
[[nodiscard]] MissingFiles& missing_files();

}  // namespace tarvane::workers
