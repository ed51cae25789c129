// Moving every clip from a time on, across all tracks, with their linked clips.

#include "tarvane/models/shift_from.hpp"

#include <algorithm>
#include <set>

namespace tarvane::models {

// Takes the clips that start at or after `from` and those linked to them, even ones that start
// earlier; an unlinked clip that merely runs across `from` stays. Raw ticks are compared, so
// `from` must be counted at the clips' rate, which shift_clips_from checks beforehand.
std::vector<ClipId> clips_from(const Project& project, RationalTime from) {
  std::set<ClipId> chosen;
  std::set<std::uint64_t> groups;
  for (TrackId track_id : project.timeline.order) {
    const Track* track = project.timeline.track(track_id);
    if (track == nullptr) continue;
    for (const auto& [id, clip] : track->clips) {
      if (clip.timeline.start.value < from.value) continue;
      chosen.insert(id);
      if (clip.link) groups.insert(*clip.link);
    }
  }
  // A second walk is needed because a group found on a later track can bring in a clip of an
  // earlier one.
  std::vector<ClipId> out;
  for (TrackId track_id : project.timeline.order) {
    const Track* track = project.timeline.track(track_id);
    if (track == nullptr) continue;
    for (const Clip* clip : track->clips_sorted()) {
      if (chosen.contains(clip->id) || (clip->link && groups.contains(*clip->link))) out.push_back(clip->id);
    }
  }
  return out;
}

std::optional<ShiftConflict> shift_conflict(const Project& project, const std::vector<ClipId>& moving,
                                            std::int64_t delta) {
  const std::set<ClipId> moves(moving.begin(), moving.end());
  for (TrackId track_id : project.timeline.order) {
    const Track* track = project.timeline.track(track_id);
    if (track == nullptr) continue;
    const std::vector<const Clip*> sorted = track->clips_sorted();
    for (const Clip* clip : sorted) {
      if (!moves.contains(clip->id)) continue;
      // Widened so that the sums cannot overflow, whatever `delta` a caller passes.
      const __int128 start = static_cast<__int128>(clip->timeline.start.value) + delta;
      const __int128 end = start + clip->timeline.duration.value;
      // An empty second member means the clip would start before tick 0, not that it meets another
      // clip.
      if (start < 0) return ShiftConflict{clip->id, std::nullopt};
      for (const Clip* other : sorted) {
        if (moves.contains(other->id)) continue;
        // Ends are exclusive: a clip moved to [5, 15) may touch one at [0, 5) but conflicts with
        // one at [0, 6).
        if (start < other->timeline.end_value() && other->timeline.start.value < end) {
          return ShiftConflict{clip->id, other->id};
        }
      }
    }
  }
  return std::nullopt;
}

std::expected<void, ModelError> shift_clips_from(Project& project, RationalTime from, RationalTime delta) {
  const Rational rate = project.timeline.frame_rate;
  // Both times must be at the timeline's rate, since their tick counts are compared with and added
  // to clip starts unconverted.
  if (from.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, from.rate));
  if (delta.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, delta.rate));
  if (delta.value == 0) return std::unexpected(ModelError::invalid_time_range());
  const std::vector<ClipId> moving = clips_from(project, from);
  if (moving.empty()) return std::unexpected(ModelError::invalid_time_range());
  // Both the new start and the new end must fit in 64 bits. This runs over all moving clips before
  // the first write, so a failure leaves the project unchanged.
  for (ClipId id : moving) {
    std::int64_t moved = 0;
    if (__builtin_add_overflow(project.clip(id)->timeline.start.value, delta.value, &moved) ||
        __builtin_add_overflow(moved, project.clip(id)->timeline.duration.value, &moved)) {
      return std::unexpected(ModelError::time_overflow());
    }
  }
  if (const auto conflict = shift_conflict(project, moving, delta.value)) {
    if (!conflict->in_the_way) return std::unexpected(ModelError::invalid_time_range());
    // The error names the track of the moving clip, which is also that of the clip in its way, as
    // conflicts are sought within one track.
    return std::unexpected(ModelError::overlap(*project.timeline.track_of_clip(conflict->moving)));
  }
  // Every moving clip of a track moves by the same amount and none meets a
  // clip that stays, so no order of the moves makes two of them overlap.
  for (ClipId id : moving) {
    Clip* clip = project.clip_mut(id);
    clip->timeline.start = RationalTime{clip->timeline.start.value + delta.value, rate};
  }
  return {};
}

}  // namespace tarvane::models
