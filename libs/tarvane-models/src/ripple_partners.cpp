// The linked clips a ripple of the magnetic main lane takes along.

#include "tarvane/models/ripple_partners.hpp"

#include <fmt/format.h>

#include <set>

namespace tarvane::models {

std::vector<ClipId> ripple_partners(const Timeline& timeline, TrackId lane, std::int64_t from) {
  std::vector<ClipId> out;
  if (timeline.main_lane() != lane) return out;
  const Track* lane_track = timeline.track(lane);
  if (lane_track == nullptr) return out;
  std::set<std::uint64_t> groups;
  for (const auto& [id, clip] : lane_track->clips) {
    if (clip.link && clip.timeline.start.value >= from) groups.insert(*clip.link);
  }
  if (groups.empty()) return out;
  for (const auto& [track_id, track] : timeline.tracks) {
    if (track_id == lane) continue;
    for (const auto& [id, clip] : track.clips) {
      if (clip.link && groups.contains(*clip.link)) out.push_back(id);
    }
  }
  return out;
}

std::optional<LockedPartner> locked_partner(const Timeline& timeline, const std::vector<ClipId>& partners) {
  for (const ClipId id : partners) {
    const std::optional<TrackId> track_id = timeline.track_of_clip(id);
    const Track* track = track_id ? timeline.track(*track_id) : nullptr;
    if (track != nullptr && track->locked) return LockedPartner{id, *track_id};
  }
  return std::nullopt;
}

std::string locked_partner_words(const Timeline& timeline, const LockedPartner& locked, std::string_view track_name) {
  const Track* track = timeline.track(locked.track);
  const bool sound = track != nullptr && track->kind == TrackKind::Audio;
  return fmt::format("a linked {} is on track {}, which is locked; unlock it", sound ? "sound" : "clip", track_name);
}

}  // namespace tarvane::models
