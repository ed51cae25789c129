// The media files an export would read that are missing, before it renders.

#include "export_media_check.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "tarvane/probe/file_refusal.hpp"

namespace tarvane::engine {

std::vector<std::filesystem::path> missing_export_media(const models::Project& project,
                                                        const ExportAudioMix* audio,
                                                        const ExportReach& reach) {
  std::vector<std::filesystem::path> read;
  const models::Timeline& timeline = project.timeline;
  for (const auto& track_id : timeline.order) {
    const models::Track* track = timeline.track(track_id);
    if (track == nullptr || track->kind == models::TrackKind::Audio || !track->enabled) continue;
    for (const auto& [clip_id, clip] : track->clips) {
      const auto* used = clip.content.media();
      const models::MediaSource* media = used != nullptr ? project.media(used->media) : nullptr;
      if (media == nullptr) continue;
      if (clip.timeline.start.value <= reach.last_tick &&
          clip.timeline.end_value() > reach.first_tick)
        read.push_back(media->path);
    }
  }
  if (audio != nullptr) {
    for (const ExportAudioSource& sound : audio->sources)
      if (sound.timeline_start < reach.sound_to && sound.timeline_end > reach.sound_from)
        read.push_back(sound.path);
  }
  std::vector<std::filesystem::path> missing;
  for (const auto& path : read) {
    if (std::ranges::find(missing, path) != missing.end()) continue;
    if (probe::is_missing(probe::file_facts(path))) missing.push_back(path);
  }
  return missing;
}

EngineError missing_media_error(const std::vector<std::filesystem::path>& missing) {
  if (missing.size() == 1) return EngineError::media_not_found(missing.front().string());
  std::string text = fmt::format("{} media files not found:", missing.size());
  for (const auto& path : missing) text += "\n" + path.string();
  return EngineError::export_(text);
}

}  // namespace tarvane::engine
