// The linked clips a ripple of the magnetic main lane takes along.

#include "tarvane/models/ripple_partners.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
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

// How far apart two ranges lie: minus their overlap when they overlap, the
// gap between them when not.
std::int64_t apart(const TimeRange& a, const TimeRange& b) {
  // With [0, 10) and [4, 20) this is 4 - 10 = -6, six ticks shared; with [0, 10) and [13, 20) it
  // is 13 - 10 = 3, a gap of three; ranges that only touch give 0. One scale thus ranks overlaps
  // and gaps alike, the smallest value being the closest pair.
  return std::max(a.start.value, b.start.value) - std::min(a.end_value(), b.end_value());
}

}  // namespace

// The link groups are gathered in a set first, so two clips of one group do not list their
// partners twice. The pointers must not be null.
std::vector<ClipId> linked_elsewhere(const Timeline& timeline, TrackId track, const std::vector<const Clip*>& clips) {
  std::set<std::uint64_t> groups;
  for (const Clip* clip : clips) {
    if (clip->link) groups.insert(*clip->link);
  }
  return in_groups_elsewhere(timeline, track, groups);
}

// Picks the lane clip that overlaps `partner` most or, when none does, the nearest one. Null comes
// back only for an empty list; ripple_partners reads the result unchecked, so it has to pass at
// least one clip.
const Clip* picture_of(const std::vector<const Clip*>& lane_clips, const Clip& partner) {
  const Clip* best = nullptr;
  std::int64_t best_apart = 0;
  for (const Clip* c : lane_clips) {
    const std::int64_t d = apart(c->timeline, partner.timeline);
    // On equal distance the earlier start wins: a sound at [5, 15) scores -5 with pictures at [0,
    // 10) and [10, 20) and goes to the one at 0, whatever the order of the list.
    if (best == nullptr || d < best_apart ||
        (d == best_apart && c->timeline.start.value < best->timeline.start.value)) {
      best = c;
      best_apart = d;
    }
  }
  return best;
}

std::vector<ClipId> own_partners(const Timeline& timeline, ClipId clip) {
  const Clip* self = timeline.clip(clip);
  const std::optional<TrackId> track = timeline.track_of_clip(clip);
  if (self == nullptr || !track || !self->link) return {};
  std::vector<ClipId> out = in_groups_elsewhere(timeline, *track, {*self->link});
  // For a clip off the main lane nothing is shared out: the group's clips on all other tracks are
  // returned, lane clips included.
  if (timeline.main_lane() != *track) return out;
  std::vector<const Clip*> on_lane;
  for (const auto& [id, c] : timeline.track(*track)->clips) {
    if (c.link == self->link) on_lane.push_back(&c);
  }
  // Of several lane clips in the group, each takes only the partners closest to it. `self` is in
  // `on_lane` through the walk above, and the match is by address, not by id.
  std::erase_if(out, [&](ClipId id) { return picture_of(on_lane, *timeline.clip(id)) != self; });
  return out;
}

std::vector<ClipId> ripple_partners(const Timeline& timeline, TrackId lane, std::int64_t from,
                                    std::optional<ClipId> own) {
  const Track* lane_track = timeline.main_lane() == lane ? timeline.track(lane) : nullptr;
  if (lane_track == nullptr) return {};
  // The groups of the moving clips in one walk, no list of them: a long lane
  // without links is then read once and nothing else is. A group with
  // several clips on the lane (two pictures linked with their sounds) keeps
  // its lane clips, so that each of its other clips goes with its own.
  std::set<std::uint64_t> groups;
  std::map<std::uint64_t, std::vector<const Clip*>> on_lane;
  for (const auto& [id, clip] : lane_track->clips) {
    if (!clip.link) continue;
    // Lane clips before `from` are listed too, though they do not add their group: a partner may
    // belong to one of them and must then stay.
    on_lane[*clip.link].push_back(&clip);
    if (clip.timeline.start.value >= from) groups.insert(*clip.link);
  }
  std::vector<ClipId> out = in_groups_elsewhere(timeline, lane, groups);
  std::erase_if(out, [&](ClipId id) {
    const Clip* partner = timeline.clip(id);
    // `groups` holds only links also entered in `on_lane`, so at() finds a list with a clip in it.
    // With linked pictures at 0 and 100 and `from` 100, a sound closest to the first is dropped
    // and one closest to the second is kept.
    const Clip* picture = picture_of(on_lane.at(*partner->link), *partner);
    return picture->timeline.start.value < from || (own && picture->id == *own);
  });
  return out;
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
  // Without a lane clip in the group, the named clip takes the rippled place and the others are
  // only removed.
  if (on_lane.empty()) {
    out.rippled.push_back(clip);
    return out;
  }
  if (std::ranges::find(on_lane, named) == on_lane.end()) out.removed.push_back(clip);
  // Latest start first: clips at 0, 50 and 120 are listed as 120, 50, 0, so closing the gap of one
  // does not shift those still to come.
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
  // `before` is a count of ticks; 10 ticks at 30 a second make 0.333 s, worded as 0.33.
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
