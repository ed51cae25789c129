#pragma once
// Which file of a folder a folder relink takes for each missing media item:
// the file of the item's own name. Two cameras name their files alike
// (C0001.MP4 on each card), so items of several files may share a name;
// the folder's file then goes to the one it is, by its fingerprint or else
// by its picture size, length and rate, and to none when it could be either
// (each is then located by hand). Items of one file go together.

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "tarvane/models/project.hpp"
#include "tarvane/probe/probe.hpp"

namespace tarvane::workers {

// Whether the probe finds the file the pool knows: the same file put back,
// not another one under its name.
[[nodiscard]] bool same_media(const models::MediaSource& media, const probe::MediaInfo& info);

struct FolderRelink {
  std::vector<std::pair<models::MediaId, std::filesystem::path>> relinks;
  // A file of the folder that more than one missing file could be.
  struct Undecided {
    std::filesystem::path found;
    std::vector<std::filesystem::path> could_be;
  };
  std::vector<Undecided> undecided;
};

// The relinks to make from `folder` for the items whose files `missing` says
// are missing.
[[nodiscard]] FolderRelink folder_relinks(
    const models::Project& project, const std::filesystem::path& folder,
    const std::function<bool(const std::filesystem::path&)>& missing);

}  // namespace tarvane::workers
