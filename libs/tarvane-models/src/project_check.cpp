// The values of a read project that the model cannot work with.

#include "tarvane/models/project_check.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "project_decode.hpp"

namespace tarvane::models {
namespace {

std::string rate_text(Rational rate) { return fmt::format("{}/{}", rate.num, rate.den); }

// The latest tick an edit reaches: the assistant's tools refuse a time past
// it, and the window counts ticks in numbers that hold no larger integer exactly.
constexpr std::int64_t kLatestTick = std::int64_t{1} << 53;

std::optional<std::string> media_fault(const MediaSource& media) {
  if (!media.frame_rate.is_valid())
    return fmt::format("media {} has the frame rate {}, which is not a frame rate", media.id.value,
                       rate_text(media.frame_rate));
  if (media.duration.value < 0) return fmt::format("media {} has a negative duration", media.id.value);
  return std::nullopt;
}

std::optional<std::string> clip_fault(const Project& project, const Clip& clip) {
  const std::uint64_t id = clip.id.value;
  const TimeRange& placed = clip.timeline;
  if (placed.duration.value < 0) return fmt::format("clip {} has a negative duration", id);
  if (placed.duration.value == 0) return fmt::format("clip {} has a duration of 0", id);
  if (placed.start.value < 0)
    return fmt::format("clip {} starts at {}, before the start of the timeline", id, placed.start.value);
  if (placed.start.value > kLatestTick)
    return fmt::format("clip {} starts at {}, past the latest tick an edit reaches ({})", id, placed.start.value,
                       kLatestTick);
  if (placed.duration.value > kLatestTick)
    return fmt::format("clip {} lasts {} ticks, longer than an edit makes a clip ({})", id, placed.duration.value,
                       kLatestTick);
  if (placed.start.rate != project.timeline.frame_rate)
    return fmt::format("clip {} is placed at the rate {}, not at the timeline's {}", id,
                       rate_text(placed.start.rate), rate_text(project.timeline.frame_rate));
  // Edits keep a length at its start's rate; the window, the export and the
  // project's length would each read another one differently.
  if (placed.duration.rate != project.timeline.frame_rate)
    return fmt::format("clip {} lasts at the rate {}, not at the timeline's {}", id,
                       rate_text(placed.duration.rate), rate_text(project.timeline.frame_rate));
  const ClipSource::Media* media = clip.content.media();
  if (clip.multicam) {
    const Multicam& mc = *clip.multicam;
    if (mc.angles.size() < 2 || mc.angles.size() > kMaxMulticamAngles)
      return fmt::format("clip {} is a multicam clip of {} angles, not 2 to {}", id, mc.angles.size(),
                         kMaxMulticamAngles);
    if (mc.angle >= mc.angles.size() || mc.audio_angle >= mc.angles.size())
      return fmt::format("clip {} shows or plays an angle its multicam clip does not have", id);
    for (const MulticamAngle& a : mc.angles) {
      if (project.media(a.media) == nullptr || !a.origin.rate.is_valid())
        return fmt::format("clip {} has an angle of media {}, which the project does not hold", id, a.media.value);
    }
    if (media == nullptr || media->media != mc.angles[mc.angle].media)
      return fmt::format("clip {} does not show its multicam angle's media", id);
  }
  if (media == nullptr) return std::nullopt;
  if (project.media(media->media) == nullptr)
    return fmt::format("clip {} uses media {}, which the project does not hold", id, media->media.value);
  if (!media->source.start.rate.is_valid())
    return fmt::format("clip {} counts its source at the rate {}, which is not a frame rate", id,
                       rate_text(media->source.start.rate));
  if (media->source.duration.rate != media->source.start.rate)
    return fmt::format("clip {} counts its source's length at the rate {}, not at its start's {}",
                       id, rate_text(media->source.duration.rate),
                       rate_text(media->source.start.rate));
  if (media->source.start.value < 0)
    return fmt::format("clip {} starts {} frames before the start of its media", id, -media->source.start.value);
  return std::nullopt;
}

}  // namespace

std::expected<void, ModelError> check_project_values(const Project& project) {
  const auto refuse = [](std::string text) {
    return std::unexpected(ModelError::invalid_project_file(std::move(text)));
  };
  if (!project.timeline.frame_rate.is_valid())
    return refuse(fmt::format("the timeline's frame rate {} is not a frame rate",
                              rate_text(project.timeline.frame_rate)));
  if (const auto& lane = project.timeline.main_track) {
    const Track* track = project.timeline.track(*lane);
    if (track == nullptr || track->kind != TrackKind::Video)
      return refuse(fmt::format("the timeline's main lane, track {}, is not a video track of the timeline",
                                lane->value));
  }
  for (const auto& [id, media] : project.media_iter()) {
    if (auto fault = media_fault(media)) return refuse(std::move(*fault));
  }
  // Two entries of one map with one id the readers refuse; these are two
  // tracks' clips of one id, or entries that name another id than their own.
  std::set<std::uint64_t> track_ids;
  std::set<std::uint64_t> clip_ids;
  for (const auto& [track_id, track] : project.timeline.tracks) {
    if (!track_ids.insert(track.id.value).second) return refuse(detail::used_twice("track", track.id.value));
    for (const Clip* clip : track.clips_sorted()) {
      if (!clip_ids.insert(clip->id.value).second) return refuse(detail::used_twice("clip", clip->id.value));
      if (auto fault = clip_fault(project, *clip)) return refuse(std::move(*fault));
    }
  }
  return {};
}

}  // namespace tarvane::models
