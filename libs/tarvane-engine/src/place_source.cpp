// Insert and overwrite of a marked source range at a point of a track.

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "handlers.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action::edit {
namespace {

using models::ModelError;

// The clips linked to any of `clips` that lie on other tracks than `track`,
// with their tracks.
std::vector<std::pair<TrackId, ClipId>> partners_elsewhere(const models::Project& p, TrackId track,
                                                           const std::vector<const models::Clip*>& clips) {
  std::set<std::uint64_t> links;
  for (const models::Clip* c : clips) {
    if (c->link) links.insert(*c->link);
  }
  std::vector<std::pair<TrackId, ClipId>> out;
  if (links.empty()) return out;
  for (TrackId id : p.timeline.order) {
    if (id == track) continue;
    const models::Track* t = p.timeline.track(id);
    if (t == nullptr) continue;
    for (const models::Clip* c : t->clips_sorted()) {
      if (c->link && links.contains(*c->link)) out.emplace_back(id, c->id);
    }
  }
  return out;
}

// Cuts the clip at `at` when `at` lies strictly inside it; the part after
// the cut, when there is one.
std::expected<std::optional<ClipId>, ModelError> cut_at(models::Project& p, ClipId id, std::int64_t at) {
  const models::Clip* c = p.clip(id);
  if (c == nullptr || !(c->timeline.start.value < at && at < c->timeline.end_value())) return std::nullopt;
  auto right = p.split_clip(id, RationalTime{at, c->timeline.start.rate});
  if (!right) return std::unexpected(right.error());
  return *right;
}

// The parts a cut made of linked clips, linked again among themselves: a
// part of the picture after the cut stays with the part of its sound.
class Relinks {
 public:
  void add(const models::Project& p, ClipId original, std::optional<ClipId> part) {
    const models::Clip* c = p.clip(original);
    if (part && c != nullptr && c->link) parts_[*c->link].push_back(*part);
  }
  void apply(models::Project& p) const {
    for (const auto& [link, parts] : parts_) {
      if (parts.size() < 2) continue;
      const std::uint64_t group = models::next_link_group();
      for (ClipId id : parts) {
        if (models::Clip* c = p.clip_mut(id)) c->link = group;
      }
    }
  }

 private:
  std::map<std::uint64_t, std::vector<ClipId>> parts_;
};

// The clips of `track` that reach past `from` (Insert) or overlap [from, to)
// (Overwrite).
std::vector<const models::Clip*> touched(const models::Track& track, std::int64_t from, std::int64_t to) {
  std::vector<const models::Clip*> out;
  for (const models::Clip* c : track.clips_sorted()) {
    if (c->timeline.end_value() > from && c->timeline.start.value < to) out.push_back(c);
  }
  return out;
}

// Parts each of `groups` at `at`, every clip of it lying wholly before or
// after there: the clips after it, which the insert moves on, are linked
// among themselves, those before it among themselves. A sound that leads
// its picture past the insert point thus stays linked to its picture, not
// to the piece of it left behind.
void part_links_at(models::Project& p, const std::set<std::uint64_t>& groups, std::int64_t at) {
  std::map<std::uint64_t, std::vector<ClipId>> after;
  std::set<std::uint64_t> before;
  for (TrackId id : p.timeline.order) {
    const models::Track* t = p.timeline.track(id);
    if (t == nullptr) continue;
    for (const models::Clip* c : t->clips_sorted()) {
      if (!c->link || !groups.contains(*c->link)) continue;
      if (c->timeline.start.value >= at) {
        after[*c->link].push_back(c->id);
      } else {
        before.insert(*c->link);
      }
    }
  }
  for (const auto& [group, moved] : after) {
    if (!before.contains(group)) continue;
    const std::uint64_t fresh = models::next_link_group();
    for (ClipId id : moved) p.clip_mut(id)->link = fresh;
  }
}

// The insert opens its gap on `track` alone: of the other tracks only the
// clips linked to those it moves on, and over the main lane the text, go
// along, so each later picture keeps its sound beside it and a sound or a
// picture that belongs to nothing moved stays where it is (one that would
// run into a clip that stays plays from a free track, as in the ripples).
//
//   insert at 30 on V1  V1 |a 0..30|b 30..60|     ->  b moves on
//                       A1 |a'     |b'      |     ->  b' with it
//                       A2 |   music 20..80 |     ->  stays
EngineResult<void> insert(EditContext& ctx, TrackId track, std::int64_t at, std::int64_t length) {
  models::Project& p = ctx.project;
  const models::Track* t = p.timeline.track(track);
  if (t == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_track(track)));
  const auto pushed = touched(*t, at, std::numeric_limits<std::int64_t>::max());
  std::vector<std::pair<TrackId, ClipId>> cuts;
  for (const models::Clip* c : pushed) cuts.emplace_back(track, c->id);
  const auto partners = partners_elsewhere(p, track, pushed);
  cuts.insert(cuts.end(), partners.begin(), partners.end());
  std::set<std::uint64_t> groups;
  for (const auto& [on, id] : cuts) {
    const models::Clip* c = p.clip(id);
    const std::optional<std::uint64_t> link = c != nullptr ? c->link : std::nullopt;
    auto part = cut_at(p, id, at);
    if (!part) return std::unexpected(EngineError::model(part.error()));
    // The part after the cut joins its whole's group until the group is parted.
    if (link) {
      groups.insert(*link);
      if (*part) p.clip_mut(**part)->link = link;
    }
  }
  part_links_at(p, groups, at);
  // Cut and parted, every clip linked to one that moves on starts at or after `at`.
  std::vector<const models::Clip*> moving;
  for (const models::Clip* c : p.timeline.track(track)->clips_sorted()) {
    if (c->timeline.start.value >= at) moving.push_back(c);
  }
  Partners along{models::linked_elsewhere(p.timeline, track, moving)};
  if (p.timeline.main_lane() == track) {
    const std::vector<ClipId> text = following_text(p.timeline, at);
    along.clips.insert(along.clips.end(), text.begin(), text.end());
  }
  if (auto free = refuse_locked_partners(ctx, along); !free) return std::unexpected(free.error());
  const models::Rational rate = p.timeline.frame_rate;
  if (auto shifted = p.shift_clips(track, RationalTime{at, rate}, RationalTime{length, rate});
      !shifted) {
    return std::unexpected(EngineError::model(shifted.error()));
  }
  // Its step is dropped: the caller's puts the whole timeline back, with
  // any track added for a partner.
  if (auto followed = move_partners(ctx, along, length); !followed)
    return std::unexpected(followed.error());
  return {};
}

std::expected<void, ModelError> overwrite(models::Project& p, TrackId track, std::int64_t from, std::int64_t to) {
  const models::Track* t = p.timeline.track(track);
  if (t == nullptr) return std::unexpected(ModelError::unknown_track(track));
  const auto covered = touched(*t, from, to);
  std::vector<std::pair<TrackId, ClipId>> cuts;
  for (const models::Clip* c : covered) cuts.emplace_back(track, c->id);
  // A picture laid over pictures takes their linked sounds out under it too,
  // or they would play under the new picture. A sound laid over sounds
  // leaves the pictures they belong to whole: the pieces of a sound on each
  // side stay linked to its picture.
  const bool over_pictures = t->kind != models::TrackKind::Audio;
  if (over_pictures) {
    const auto partners = partners_elsewhere(p, track, covered);
    cuts.insert(cuts.end(), partners.begin(), partners.end());
  }
  // Each clip is cut at the range's start and at its end, and the part
  // between goes.
  Relinks relinks;
  for (const auto& [on, id] : cuts) {
    const models::Clip* c = p.clip(id);
    if (c == nullptr) continue;
    const std::optional<std::uint64_t> link = c->link;
    const bool starts_inside = c->timeline.start.value >= from && c->timeline.start.value < to;
    auto part = cut_at(p, id, from);
    if (!part) return std::unexpected(part.error());
    const std::optional<ClipId> inside = starts_inside ? std::optional<ClipId>(id) : *part;
    if (!inside) continue;
    auto tail = cut_at(p, *inside, to);
    if (!tail) return std::unexpected(tail.error());
    if (over_pictures) {
      relinks.add(p, id, *tail);
    } else if (*tail) {
      p.clip_mut(**tail)->link = link;
    }
    (void)p.remove_clip(*inside);
  }
  relinks.apply(p);
  return {};
}

}  // namespace

EngineResult<Handled<ClipId>> place_source(EditContext& ctx, const act::PlaceSource& place) {
  models::Project& p = ctx.project;
  const models::Track* track = p.timeline.track(place.track);
  if (track == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_track(place.track)));
  if (p.media(place.media) == nullptr) {
    return std::unexpected(EngineError::model(ModelError::unknown_media(place.media)));
  }
  const models::Rational rate = p.timeline.frame_rate;
  if (place.at.rate != rate) return std::unexpected(EngineError::model(ModelError::rate_mismatch(rate, place.at.rate)));
  if (place.at.value < 0) return std::unexpected(EngineError::model(ModelError::invalid_time_range()));
  const std::int64_t length = converted_length(place.source.duration, rate);
  if (length < 1 || place.source.duration.value < 1) {
    return std::unexpected(EngineError::model(ModelError::invalid_time_range()));
  }
  const std::int64_t at = place.at.value;
  models::Timeline before = p.timeline;
  EngineResult<void> made = place.mode == act::PlaceMode::Insert
                                ? insert(ctx, place.track, at, length)
                                : lift(overwrite(p, place.track, at, at + length));
  std::expected<ClipId, ModelError> id = std::unexpected(ModelError::invalid_time_range());
  if (made) id = p.add_clip(place.track, place.media, place.source, place.at);
  if (!made || !id) {
    p.timeline = std::move(before);
    return std::unexpected(!made ? made.error() : EngineError::model(id.error()));
  }
  return Handled<ClipId>{*id, std::make_unique<TimelineStep>(std::move(before))};
}

}  // namespace tarvane::engine::action::edit
