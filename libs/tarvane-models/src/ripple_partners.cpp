// The linked clips a ripple of the magnetic main lane takes along.

#include "tarvane/models/ripple_partners.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tarvane/support/float_text.hpp"

namespace tarvane::models {

namespace {

// The clips of other tracks than `track` in one of the link groups `groups`.
std::vector<ClipId> in_groups_elsewhere(const Timeline& timeline, TrackId track,
                                        const std::set<std::uint64_t>& groups) {
  std::vector<ClipId> out;
  if (groups.empty()) return out;
  for (const auto& [track_id, other] : timeline.tracks) {
    if (track_id == track) continue;
    for (const auto& [id, clip] : other.clips) {
      if (clip.link && groups.contains(*clip.link)) out.push_back(id);
    }
  }
  return out;
}

}  // namespace

std::vector<ClipId> linked_elsewhere(const Timeline& timeline, TrackId track, const std::vector<const Clip*>& clips) {
  std::set<std::uint64_t> groups;
  for (const Clip* clip : clips) {
    if (clip->link) groups.insert(*clip->link);
  }
  return in_groups_elsewhere(timeline, track, groups);
}

std::vector<ClipId> ripple_partners(const Timeline& timeline, TrackId lane, std::int64_t from) {
  const Track* lane_track = timeline.main_lane() == lane ? timeline.track(lane) : nullptr;
  if (lane_track == nullptr) return {};
  // The groups of the moving clips in one walk, no list of them: a long lane
  // without links is then read once and nothing else is.
  std::set<std::uint64_t> groups;
  for (const auto& [id, clip] : lane_track->clips) {
    if (clip.link && clip.timeline.start.value >= from) groups.insert(*clip.link);
  }
  return in_groups_elsewhere(timeline, lane, groups);
}

LinkedDeletion linked_deletion(const Timeline& timeline, ClipId clip) {
  const Clip* named = timeline.clip(clip);
  if (named == nullptr || !named->link) return {{clip}, {}};
  const std::optional<TrackId> lane = timeline.main_lane();
  std::vector<const Clip*> on_lane;
  LinkedDeletion out;
  for (const auto& [track_id, track] : timeline.tracks) {
    for (const auto& [id, other] : track.clips) {
      if (other.link != named->link) continue;
      if (lane && track_id == *lane) {
        on_lane.push_back(&other);
      } else if (id != clip) {
        out.removed.push_back(id);
      }
    }
  }
  if (on_lane.empty()) {
    out.rippled.push_back(clip);
    return out;
  }
  if (std::ranges::find(on_lane, named) == on_lane.end()) out.removed.push_back(clip);
  std::ranges::sort(on_lane, [](const Clip* a, const Clip* b) {
    return a->timeline.start.value > b->timeline.start.value;
  });
  for (const Clip* c : on_lane) out.rippled.push_back(c->id);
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

std::string partner_before_start_words(const Timeline& timeline, ClipId partner,
                                       std::int64_t before) {
  const std::optional<TrackId> track_id = timeline.track_of_clip(partner);
  const Track* track = track_id ? timeline.track(*track_id) : nullptr;
  const bool sound = track != nullptr && track->kind == TrackKind::Audio;
  const Clip* clip = timeline.clip(partner);
  const Rational rate = clip != nullptr ? clip->timeline.start.rate : timeline.frame_rate;
  const std::string seconds =
      support::shortest_decimal(std::round(ticks_to_seconds(before, rate) * 100.0) / 100.0);
  return fmt::format(
      "the linked {} ClipId#{} on TrackId#{} would start {} s before the timeline does; move it "
      "that "
      "much later, trim that much off its start or unlink it first",
      sound ? "sound" : "clip", partner.value, track_id ? track_id->value : 0, seconds);
}

}  // namespace tarvane::models
