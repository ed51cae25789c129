// The clips a move of the magnetic main lane sets aside and puts back.

#include "workers/lane_text_moves.hpp"

#include <algorithm>

#include "tarvane/models/ripple_partners.hpp"
#include "workers/handlers.hpp"

namespace tarvane::workers {

using engine::act::MoveClip;
using engine::act::TrimClip;
using models::ClipId;
using models::RationalTime;
using models::TrackId;

// Takes the text over a moved main-lane clip out of the way and sets it down again. Text is first
// parked past every track's end, the caller ripples the lane, then end_with_clip may shorten a
// caption and land_beside places it. The Parked records tie the steps together: their start stays
// the place before the move, so both later steps reckon from start + delta, wherever the clip is
// parked meanwhile.
std::vector<Parked> park_own_text(engine::Engine& engine, std::int64_t first, std::int64_t last,
                                  std::int64_t room, bool in_place,
                                  std::expected<void, std::string>& failed, std::int64_t beyond) {
  const models::Project& p = engine.project();
  std::int64_t end = beyond;
  for (const auto& [id, track] : p.timeline.tracks) end = std::max(end, track.end());
  std::vector<Parked> out;
  // The clips are gathered first and moved after the walk, since apply_action changes the tracks
  // being walked.
  models::for_each_lane_text(p.timeline, [&](TrackId track, const models::Clip& c) {
    if (c.timeline.start.value >= first && c.timeline.start.value < last)
      out.push_back({c.id, track, c.timeline.start.value, c.timeline.duration.value});
  });
  if (in_place) return out;
  const models::Rational rate = p.timeline.frame_rate;
  for (const Parked& parked : out) {
    // Captions keep their spacing. With first 100, end 500 and room 40, one that starts at 130
    // parks at 570; a shift by -40 leaves it at 530, still past 500.
    const std::int64_t at = end + room + (parked.start - first);
    failed = apply_action(engine, MoveClip{parked.clip, parked.track, RationalTime{at, rate}});
    // The list returned still names every caption found, moved or not, so `failed` has to be
    // looked at before the list is used.
    if (!failed) break;
  }
  return out;
}

std::expected<void, std::string> cut_text_at(engine::Engine& engine, std::int64_t at,
                                             const std::vector<ClipId>& moving) {
  const models::Project& p = engine.project();
  const models::Rational rate = p.timeline.frame_rate;
  std::vector<std::pair<ClipId, RationalTime>> held;
  models::for_each_lane_text(p.timeline, [&](TrackId, const models::Clip& c) {
    // Text that starts or ends exactly at `at` does not cross it and is left alone. Text from 80
    // to 130 with `at` 100 keeps its start and is cut to 20 ticks.
    if (c.timeline.start.value < at && c.timeline.end_value() > at &&
        std::ranges::find(moving, c.id) == moving.end())
      held.emplace_back(c.id, c.timeline.start);
  });
  for (const auto& [id, from] : held) {
    const models::TimeRange kept{from, RationalTime{at - from.value, rate}};
    if (auto r = apply_action(engine, TrimClip{id, kept, models::LaterClips::Stay}); !r) return r;
  }
  return {};
}

std::expected<void, std::string> end_with_clip(engine::Engine& engine, Parked& caption,
                                               std::int64_t delta, std::int64_t clip_end) {
  const models::Project& p = engine.project();
  const models::Rational rate = p.timeline.frame_rate;
  const std::int64_t at = caption.start + delta;
  // Nothing to cut when the caption ends by the clip's end; when it starts at or after that end, a
  // cut would leave it no length.
  if (at + caption.duration <= clip_end || at >= clip_end) return {};
  const models::Track* track = p.timeline.track(caption.track);
  const auto busy =
      track->overlaps({RationalTime{at, rate}, RationalTime{caption.duration, rate}}, caption.clip);
  // The caption stays whole when its place is free, and also when the overlap check itself fails.
  if (!busy || !*busy) return {};
  // The record is shortened along with the clip, because land_beside takes its span from it. A
  // caption landing at 300 for 50 ticks, with clip_end 330, becomes 30 long.
  caption.duration = clip_end - at;
  // The clip still lies where it was parked, so the trim starts from its present start and not
  // from caption.start.
  const models::Clip* parked = p.clip(caption.clip);
  return apply_action(engine, TrimClip{caption.clip,
                                       models::TimeRange{parked->timeline.start,
                                                         RationalTime{caption.duration, rate}},
                                       models::LaterClips::Stay});
}

std::expected<void, std::string> land_beside(engine::Engine& engine, const Parked& parked,
                                             std::int64_t delta) {
  const models::Rational rate = engine.project().timeline.frame_rate;
  const std::int64_t at = parked.start + delta;
  const models::TimeRange span{RationalTime{at, rate}, RationalTime{parked.duration, rate}};
  // The clip itself is skipped so that it cannot block its own landing; when no track is free,
  // landing_track makes a new one.
  auto target = landing_track(engine, parked.track, span, parked.clip);
  if (!target) return std::unexpected(target.error());
  return apply_action(engine, MoveClip{parked.clip, *target, RationalTime{at, rate}});
}

}  // namespace tarvane::workers
