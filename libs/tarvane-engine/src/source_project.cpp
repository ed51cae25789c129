// The media item alone as a project: the player's source.

#include "tarvane/engine/source_project.hpp"

#include <algorithm>

#include "handlers.hpp"

namespace tarvane::engine {

std::optional<models::Project> source_project(const models::Project& project, models::MediaId media) {
  const models::MediaSource* item = project.media(media);
  if (item == nullptr || !item->frame_rate.is_valid()) return std::nullopt;
  models::Project source;
  source.schema = project.schema;
  source.timeline.frame_rate = project.timeline.frame_rate;
  source.timeline.canvas = project.timeline.canvas;
  source.media_pool.emplace(media, *item);
  models::Track track;
  track.id = models::TrackId{~std::uint64_t{0}};
  track.kind = models::TrackKind::Video;
  const models::TrackId id = source.timeline.add_track(std::move(track));
  models::Clip clip;
  clip.id = models::ClipId{~std::uint64_t{0}};
  clip.content = models::ClipSource::Media{media, models::TimeRange{{0, item->frame_rate}, item->duration}};
  const std::int64_t length = action::converted_length(item->duration, project.timeline.frame_rate);
  clip.timeline = models::TimeRange{{0, project.timeline.frame_rate}, {std::max<std::int64_t>(length, 1),
                                                                        project.timeline.frame_rate}};
  if (!source.timeline.place_clip(id, std::move(clip))) return std::nullopt;
  return source;
}

}  // namespace tarvane::engine
