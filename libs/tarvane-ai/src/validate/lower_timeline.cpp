// Lowering of the edits that create, place, time and remove tracks and clips.

#include <fmt/format.h>

#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/ai/validate/shared_checks.hpp"
#include "tarvane/models/cut_edits.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "tarvane/models/shift_from.hpp"
#include "validate/lower.hpp"

namespace tarvane::ai::validate::lower {

namespace act = engine::act;
using models::ClipId;
using models::MediaId;
using models::TrackId;

namespace {
models::Rational rate_of(const Project& p) { return p.timeline.frame_rate; }

// A ripple of the main lane from `from` on takes the clips linked to those it
// moves along, so each later picture keeps its sound beside it; one of them
// on a locked track refuses it, as nothing there moves.
Checked<void> later_partners_unlocked(const Project& p, TrackId lane, std::int64_t from) {
  return check_partners_unlocked(p, models::ripple_partners(p.timeline, lane, from));
}
}  // namespace

Result edit(const wire::AddTrack& e, const Project&) {
  std::optional<std::size_t> index;
  if (e.index) index = *e.index;
  return act::AddTrack{to_track_kind(e.kind), e.name, index};
}

Result edit(const wire::AddClip& e, const Project& p) {
  auto track = TARVANE_TRY(find_editable_track(p, e.track));
  auto media = TARVANE_TRY(find_media(p, e.media));
  TARVANE_TRY(check_media_track(*track));
  auto placed = TARVANE_TRY(
      check_source_range(*media, "start", e.source_start, e.source_duration, e.start, rate_of(p)));
  return act::AddClip{TrackId{e.track}, MediaId{e.media}, placed.source, placed.position};
}

Result edit(const wire::AddGenerated& e, const Project& p) {
  auto track = TARVANE_TRY(find_editable_track(p, e.track));
  models::Generator generator = to_generator(e.generator, nullptr);
  TARVANE_TRY(check_track_kind(*track, generator));
  auto range = TARVANE_TRY(time_range(e.start, e.duration, rate_of(p)));
  return act::AddGenerated{TrackId{e.track}, std::move(generator), range};
}

Result edit(const wire::SetGenerator& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  const models::Generator* current = clip->content.generated();
  if (current == nullptr) {
    return std::unexpected(fmt::format(
        "clip {} is a media clip; set_generator only works on generated clips (text, solid, shape)",
        e.clip));
  }
  // The lane is not re-checked: a text stays on its text lane, a solid or shape on its
  // sticker lane, and any other change is the engine's to refuse.
  return act::SetGenerator{ClipId{e.clip}, to_generator(e.generator, current)};
}

Result edit(const wire::SplitClip& e, const Project& p) {
  // The clips linked to it split with it, and its part after the cut stays
  // linked to theirs: a later edit of that part takes its sound along.
  auto clip = TARVANE_TRY(find_editable_group(p, e.clip));
  const models::Rational rate = rate_of(p);
  auto at = TARVANE_TRY(seconds_to_time("at", e.at, rate));
  const std::int64_t start = clip->timeline.start.value;
  const std::int64_t end = clip->timeline.end_value();
  if (!(start < at.value && at.value < end)) {
    return std::unexpected(
        fmt::format("split position {}s is not strictly inside clip {} ({}s to {}s)", fixed3(e.at),
                    e.clip, fixed3(models::ticks_to_seconds(start, rate)),
                    fixed3(models::ticks_to_seconds(end, rate))));
  }
  return act::SplitClip{ClipId{e.clip}, at, true};
}

Result edit(const wire::TrimClip& e, const Project& p) {
  TARVANE_TRY(find_editable_clip(p, e.clip));
  auto range = TARVANE_TRY(time_range(e.start, e.duration, rate_of(p)));
  return act::TrimClip{ClipId{e.clip}, range};
}

Result edit(const wire::MoveClip& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  auto track = TARVANE_TRY(find_editable_track(p, e.to_track));
  if (!content_fits_track(track->kind, clip->content)) {
    return std::unexpected(fmt::format("clip {} cannot live on track {} ({} lane)", e.clip,
                                       e.to_track, kind_name(track->kind)));
  }
  auto start = TARVANE_TRY(seconds_to_time("start", e.start, rate_of(p)));
  TARVANE_TRY(check_not_negative("start", e.start));
  return act::MoveClip{ClipId{e.clip}, TrackId{e.to_track}, start};
}

Result edit(const wire::RemoveClip& e, const Project& p) {
  TARVANE_TRY(find_editable_clip(p, e.clip));
  return act::RemoveClip{ClipId{e.clip}};
}

Result edit(const wire::RemoveTrack& e, const Project& p) {
  TARVANE_TRY(find_editable_track(p, e.track));
  return act::RemoveTrack{TrackId{e.track}};
}

// The flags apply to any lane kind: muting a video track silences its clips' sound.
Result edit(const wire::SetTrackEnabled& e, const Project& p) {
  TARVANE_TRY(find_track(p, e.track));
  return act::SetTrackEnabled{TrackId{e.track}, e.enabled};
}

Result edit(const wire::SetTrackMuted& e, const Project& p) {
  TARVANE_TRY(find_track(p, e.track));
  return act::SetTrackMuted{TrackId{e.track}, e.muted};
}

Result edit(const wire::SetTrackLocked& e, const Project& p) {
  TARVANE_TRY(find_track(p, e.track));
  return act::SetTrackLocked{TrackId{e.track}, e.locked};
}

Result edit(const wire::RippleDelete& e, const Project& p) {
  TARVANE_TRY(find_editable_clip(p, e.clip));
  // The clips linked to the one named go with it (left behind, a picture's
  // sound would play under the next picture, and that picture's sound beside
  // it); those linked to the later clips of the main lane move.
  const models::LinkedDeletion deletion = models::linked_deletion(p.timeline, ClipId{e.clip});
  std::vector<ClipId> partners = deletion.removed;
  for (const ClipId closing : deletion.rippled) {
    if (closing != ClipId{e.clip}) partners.push_back(closing);
    const models::Clip* c = p.clip(closing);
    for (const ClipId later : models::ripple_partners(
             p.timeline, *p.timeline.track_of_clip(closing), c->timeline.start.value)) {
      if (!c->link || p.clip(later)->link != c->link) partners.push_back(later);
    }
  }
  TARVANE_TRY(check_partners_unlocked(p, partners));
  return act::RippleDelete{ClipId{e.clip}, true};
}

Result edit(const wire::ShiftClips& e, const Project& p) {
  TARVANE_TRY(find_editable_track(p, e.track));
  TARVANE_TRY(check_not_negative("from", e.from));
  auto from = TARVANE_TRY(seconds_to_time("from", e.from, rate_of(p)));
  auto delta = TARVANE_TRY(seconds_to_time("delta", e.delta, rate_of(p)));
  if (delta.value == 0) {
    return std::unexpected(
        fmt::format("delta of {}s rounds to zero frames at the timeline rate; nothing would move",
                    signed_fixed4(e.delta)));
  }
  TARVANE_TRY(later_partners_unlocked(p, TrackId{e.track}, from.value));
  return act::ShiftClips{TrackId{e.track}, from, delta};
}

Result edit(const wire::ShiftForward& e, const Project& p) {
  TARVANE_TRY(check_not_negative("from", e.from));
  const models::Rational rate = rate_of(p);
  auto from = TARVANE_TRY(seconds_to_time("from", e.from, rate));
  auto delta = TARVANE_TRY(seconds_to_time("delta", e.delta, rate));
  if (delta.value == 0) {
    return std::unexpected(
        fmt::format("delta of {}s rounds to zero frames at the timeline rate; nothing would move",
                    signed_fixed4(e.delta)));
  }
  const std::vector<ClipId> moving = models::clips_from(p, from);
  if (moving.empty()) {
    return std::unexpected(fmt::format("no clip starts at or after {}s on any track; nothing would move", fixed3(e.from)));
  }
  // A locked track's clips stay where they are; moving the rest without them
  // would put the tracks out of step, so the whole shift is refused.
  for (ClipId id : moving) {
    const models::TrackId track = *p.timeline.track_of_clip(id);
    if (p.timeline.track(track)->locked) {
      return std::unexpected(fmt::format(
          "track {} is locked and its clip {} would move; unlock it with set_track_locked first", track.value,
          id.value));
    }
  }
  if (const auto conflict = models::shift_conflict(p, moving, delta.value)) {
    const models::Clip* clip = p.clip(conflict->moving);
    const double moved_to = models::ticks_to_seconds(clip->timeline.start.value + delta.value, rate);
    if (!conflict->in_the_way) {
      return std::unexpected(fmt::format("clip {} would start at {}s, before the timeline's start",
                                         conflict->moving.value, fixed3(moved_to)));
    }
    const models::Clip* other = p.clip(*conflict->in_the_way);
    return std::unexpected(fmt::format(
        "clip {} would move to {}s and overlap clip {} on track {}, which does not move ({}s to {}s)",
        conflict->moving.value, fixed3(moved_to), other->id.value, p.timeline.track_of_clip(other->id)->value,
        fixed3(models::ticks_to_seconds(other->timeline.start.value, rate)),
        fixed3(models::ticks_to_seconds(other->timeline.end_value(), rate))));
  }
  return act::ShiftForward{from, delta};
}

Result edit(const wire::RippleInsert& e, const Project& p) {
  auto track = TARVANE_TRY(find_editable_track(p, e.track));
  auto media = TARVANE_TRY(find_media(p, e.media));
  TARVANE_TRY(check_media_track(*track));
  auto placed = TARVANE_TRY(
      check_source_range(*media, "at", e.source_start, e.source_duration, e.at, rate_of(p)));
  TARVANE_TRY(later_partners_unlocked(p, TrackId{e.track}, placed.position.value));
  return act::RippleInsert{TrackId{e.track}, MediaId{e.media}, placed.source, placed.position};
}

namespace {

template <class Place>
Result place_source(const Place& e, const Project& p, act::PlaceMode mode) {
  auto track = TARVANE_TRY(find_editable_track(p, e.track));
  auto media = TARVANE_TRY(find_media(p, e.media));
  TARVANE_TRY(check_media_track(*track));
  auto placed = TARVANE_TRY(
      check_source_range(*media, "at", e.source_start, e.source_duration, e.at, rate_of(p)));
  if (mode == act::PlaceMode::Insert) {
    // The insert moves the clips linked to those it pushes along with them.
    std::vector<const models::Clip*> pushed;
    for (const models::Clip* c : track->clips_sorted()) {
      if (c->timeline.end_value() > placed.position.value) pushed.push_back(c);
    }
    TARVANE_TRY(
        check_partners_unlocked(p, models::linked_elsewhere(p.timeline, TrackId{e.track}, pushed)));
  }
  return act::PlaceSource{TrackId{e.track}, MediaId{e.media}, placed.source, placed.position, mode};
}

}  // namespace

Result edit(const wire::InsertClip& e, const Project& p) { return place_source(e, p, act::PlaceMode::Insert); }

Result edit(const wire::OverwriteClip& e, const Project& p) {
  return place_source(e, p, act::PlaceMode::Overwrite);
}

Result edit(const wire::LinkClips& e, const Project& p) {
  if (e.clips.size() < 2)
    return std::unexpected(std::string("link_clips needs at least two clip ids"));
  std::vector<ClipId> ids;
  ids.reserve(e.clips.size());
  for (std::uint64_t id : e.clips) {
    TARVANE_TRY(find_editable_clip(p, id));
    ids.push_back(ClipId{id});
  }
  return act::LinkClips{std::move(ids)};
}

Result edit(const wire::RollEdit& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  const std::optional<ClipId> next = models::touching_clip_after(p, ClipId{e.clip});
  if (!next) {
    return std::unexpected(fmt::format(
        "no clip starts where clip {} ends on its track; roll_edit moves the cut between two touching clips",
        e.clip));
  }
  const models::Rational rate = rate_of(p);
  auto at = TARVANE_TRY(seconds_to_time("at", e.at, rate));
  const std::int64_t start = clip->timeline.start.value;
  const std::int64_t end = p.clip(*next)->timeline.end_value();
  if (!(start < at.value && at.value < end)) {
    return std::unexpected(fmt::format("cut position {}s is not strictly inside clip {} and clip {} ({}s to {}s)",
                                       fixed3(e.at), e.clip, next->value,
                                       fixed3(models::ticks_to_seconds(start, rate)),
                                       fixed3(models::ticks_to_seconds(end, rate))));
  }
  return act::RollEdit{ClipId{e.clip}, *next, at};
}

Result edit(const wire::SlipClip& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  const auto* media = clip->content.media();
  if (media == nullptr) {
    return std::unexpected(fmt::format("clip {} is a generated clip; slip_clip only works on media clips", e.clip));
  }
  if (const models::MediaSource* m = p.media(media->media); m != nullptr && m->is_image) {
    return std::unexpected(fmt::format("clip {} is a still image, which has no other pictures to slip to", e.clip));
  }
  auto offset = TARVANE_TRY(seconds_to_time("offset", e.offset, rate_of(p)));
  // The clips linked to it slip with it, so a picture's detached sound keeps
  // saying what the picture shows, and the captions over the main lane stay
  // on their words.
  TARVANE_TRY(find_editable_group(p, e.clip));
  return act::SlipClip{ClipId{e.clip}, offset, true, true};
}

Result edit(const wire::SlideClip& e, const Project& p) {
  TARVANE_TRY(find_editable_group(p, e.clip));
  auto start = TARVANE_TRY(seconds_to_time("start", e.start, rate_of(p)));
  TARVANE_TRY(check_not_negative("start", e.start));
  return act::SlideClip{ClipId{e.clip}, start, true, true};
}

}  // namespace tarvane::ai::validate::lower
