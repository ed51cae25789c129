// The missing media items a folder's files are taken for.

#include "workers/folder_relink.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "tarvane/models/media_analysis.hpp"

namespace tarvane::workers {

namespace {

// A relink candidate's name must stay inside the chosen folder and name a
// plain file there.
bool plain_file_name(const std::filesystem::path& name) {
  const std::string text = name.string();
  if (text.empty() || text == "." || text == "..") return false;
  return text.find('/') == std::string::npos && text.find('\\') == std::string::npos;
}

// Of the missing files of one name, the one `found` is: the only one whose
// words or shots were learnt from it, else the only one it matches.
std::optional<std::filesystem::path> which_file(
    const std::map<std::filesystem::path, std::vector<const models::MediaSource*>>& files,
    const std::filesystem::path& found) {
  const std::optional<models::FileFingerprint> fingerprint = models::read_fingerprint(found);
  const auto info = probe::probe(found);
  std::vector<std::filesystem::path> learnt;
  std::vector<std::filesystem::path> alike;
  for (const auto& [path, items] : files) {
    const models::MediaSource& item = *items.front();
    if (fingerprint && item.analysis && item.analysis->fingerprint == *fingerprint)
      learnt.push_back(path);
    if (info && same_media(item, *info)) alike.push_back(path);
  }
  if (learnt.size() == 1) return learnt.front();
  if (learnt.empty() && alike.size() == 1) return alike.front();
  return std::nullopt;
}

}  // namespace

bool same_media(const models::MediaSource& media, const probe::MediaInfo& info) {
  if (info.is_image != media.is_image || info.width != media.width || info.height != media.height)
    return false;
  if (media.is_image) return true;
  return info.has_audio == media.has_audio && info.duration == media.duration.value &&
         models::Rational{info.frame_rate.num, info.frame_rate.den} == media.frame_rate;
}

FolderRelink folder_relinks(const models::Project& project, const std::filesystem::path& folder,
                            const std::function<bool(const std::filesystem::path&)>& missing) {
  // By name, the missing files (each path once) and the items of each.
  std::map<std::filesystem::path,
           std::map<std::filesystem::path, std::vector<const models::MediaSource*>>>
      named;
  for (const auto& [id, media] : project.media_pool) {
    if (!missing(media.path)) continue;
    const std::filesystem::path name = media.path.filename();
    if (!plain_file_name(name)) continue;
    named[name][media.path].push_back(&media);
  }
  FolderRelink out;
  for (const auto& [name, files] : named) {
    const std::filesystem::path found = folder / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(found, ec) || ec) continue;
    std::optional<std::filesystem::path> file = files.begin()->first;
    if (files.size() > 1) file = which_file(files, found);
    if (!file) {
      FolderRelink::Undecided undecided{found, {}};
      for (const auto& [path, items] : files) undecided.could_be.push_back(path);
      out.undecided.push_back(std::move(undecided));
      continue;
    }
    for (const models::MediaSource* item : files.at(*file))
      out.relinks.emplace_back(item->id, found);
  }
  // In the pool's order, as the relinks were made before.
  std::ranges::sort(out.relinks, {}, [](const auto& relink) { return relink.first.value; });
  return out;
}

}  // namespace tarvane::workers
