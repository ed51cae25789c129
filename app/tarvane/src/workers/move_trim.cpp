// Clip move, group move and trim: the commits of a timeline drag.

#include <algorithm>
#include <limits>
#include <set>

#include "tarvane/models/ripple_partners.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using engine::act::MoveClip;
using engine::act::TrimClip;
using models::ClipId;
using models::RationalTime;
using models::TrackId;

namespace {
bool is_updated(const engine::Outcome& out) {
  const engine::Change* c = out.change();
  return c != nullptr && c->kind == engine::Change::Kind::Updated;
}

// A linked partner of a moved clip, where it was before the move.
struct Parked {
  ClipId clip;
  TrackId track;
  std::int64_t start = 0;
  std::int64_t duration = 0;
};

// Moves the partners of `clip` past the end of every track, far enough that
// a shift by -`room` leaves them there, keeping their places to each other.
// A failure goes to `failed`.
std::vector<Parked> park_own_partners(engine::Engine& engine, ClipId clip, std::int64_t room,
                                      std::expected<void, std::string>& failed) {
  const models::Project& p = engine.project();
  std::vector<Parked> out;
  std::int64_t end = 0;
  for (const auto& [id, track] : p.timeline.tracks) end = std::max(end, track.end());
  std::int64_t first = std::numeric_limits<std::int64_t>::max();
  for (const ClipId id : link_group(engine, clip)) {
    const models::Clip* c = p.clip(id);
    const auto track = p.timeline.contains_clip(id);
    if (id == clip || c == nullptr || !track) continue;
    out.push_back({id, *track, c->timeline.start.value, c->timeline.duration.value});
    first = std::min(first, c->timeline.start.value);
  }
  const models::Rational rate = p.timeline.frame_rate;
  for (const Parked& parked : out) {
    if (const models::Track* t = p.timeline.track(parked.track); t != nullptr && t->locked) {
      failed = std::unexpected(
          fmt::format("a linked {} is on track TrackId#{}, which is locked; unlock it or turn Link off",
                      t->kind == models::TrackKind::Audio ? "sound" : "clip", parked.track.value));
      break;
    }
    const std::int64_t at = end + room + (parked.start - first);
    failed = apply_action(engine, MoveClip{parked.clip, parked.track, RationalTime{at, rate}});
    if (!failed) break;
  }
  return out;
}

// Moves the text over the main lane that starts over [first, last), where
// the lane's clip that moves lies, past the end of every track, as
// park_own_partners does, so that it goes with the clip to its new place
// (models::for_each_lane_text). With `in_place`
// they are only found and stay where they are. A failure goes to `failed`.
std::vector<Parked> park_own_text(engine::Engine& engine, std::int64_t first, std::int64_t last,
                                  std::int64_t room, bool in_place,
                                  std::expected<void, std::string>& failed) {
  const models::Project& p = engine.project();
  std::int64_t end = 0;
  for (const auto& [id, track] : p.timeline.tracks) end = std::max(end, track.end());
  std::vector<Parked> out;
  models::for_each_lane_text(p.timeline, [&](TrackId track, const models::Clip& c) {
    if (c.timeline.start.value >= first && c.timeline.start.value < last)
      out.push_back({c.id, track, c.timeline.start.value, c.timeline.duration.value});
  });
  if (in_place) return out;
  const models::Rational rate = p.timeline.frame_rate;
  for (const Parked& parked : out) {
    const std::int64_t at = end + room + (parked.start - first);
    failed = apply_action(engine, MoveClip{parked.clip, parked.track, RationalTime{at, rate}});
    if (!failed) break;
  }
  return out;
}

// The text over the main lane held on from before `at` past it, where the
// lane closes up behind a clip that leaves it, ends at `at`, as a ripple
// delete cuts it: it would run into the text that moves back there.
std::expected<void, std::string> cut_text_at(engine::Engine& engine, std::int64_t at) {
  const models::Project& p = engine.project();
  const models::Rational rate = p.timeline.frame_rate;
  std::vector<std::pair<ClipId, RationalTime>> held;
  models::for_each_lane_text(p.timeline, [&](TrackId, const models::Clip& c) {
    if (c.timeline.start.value < at && c.timeline.end_value() > at)
      held.emplace_back(c.id, c.timeline.start);
  });
  for (const auto& [id, from] : held) {
    const models::TimeRange kept{from, RationalTime{at - from.value, rate}};
    if (auto r = apply_action(engine, TrimClip{id, kept, models::LaterClips::Stay}); !r) return r;
  }
  return {};
}

// A parked caption that held on past its clip's end, where it would run
// into the text after the clip's new place, is cut at that end (`clip_end`)
// instead of landing on a track of its own beside it.
std::expected<void, std::string> end_with_clip(engine::Engine& engine, Parked& caption,
                                               std::int64_t delta, std::int64_t clip_end) {
  const models::Project& p = engine.project();
  const models::Rational rate = p.timeline.frame_rate;
  const std::int64_t at = caption.start + delta;
  if (at + caption.duration <= clip_end || at >= clip_end) return {};
  const models::Track* track = p.timeline.track(caption.track);
  const auto busy =
      track->overlaps({RationalTime{at, rate}, RationalTime{caption.duration, rate}}, caption.clip);
  if (!busy || !*busy) return {};
  caption.duration = clip_end - at;
  const models::Clip* parked = p.clip(caption.clip);
  return apply_action(engine, TrimClip{caption.clip,
                                       models::TimeRange{parked->timeline.start,
                                                         RationalTime{caption.duration, rate}},
                                       models::LaterClips::Stay});
}

// Puts a parked partner back `delta` ticks from where it was, on the track
// landing_track gives, the one the drag's preview shows it on, as a ripple
// puts a sound that runs into a clip that stays.
std::expected<void, std::string> land_beside(engine::Engine& engine, const Parked& parked, std::int64_t delta) {
  const models::Rational rate = engine.project().timeline.frame_rate;
  const std::int64_t at = parked.start + delta;
  const models::TimeRange span{RationalTime{at, rate}, RationalTime{parked.duration, rate}};
  auto target = landing_track(engine, parked.track, span, parked.clip);
  if (!target) return std::unexpected(target.error());
  return apply_action(engine, MoveClip{parked.clip, *target, RationalTime{at, rate}});
}
}  // namespace

void handle_move_clip(engine::Engine& engine, const cmd::MoveClip& c, bool linkage, bool magnet, WorkerContext& ctx) {
  const auto parsed = parse_id(c.clip);
  if (!parsed) {
    wlog()->error("move ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  const ClipId clip{*parsed};
  const models::Project& p = engine.project();
  const auto source_track = p.timeline.contains_clip(clip);
  if (!source_track) {
    wlog()->error("move ignored: clip not on the timeline clip_id={}", clip.value);
    return;
  }
  const models::Track* src = p.timeline.track(*source_track);
  const models::Clip* moving = p.clip(clip);
  if (src == nullptr || moving == nullptr) {
    wlog()->error("move ignored: clip not on the timeline clip_id={}", clip.value);
    return;
  }
  const models::TrackKind source_kind = src->kind;
  const RationalTime old_start = moving->timeline.start;
  const std::int64_t old_duration = moving->timeline.duration.value;
  const auto lane = main_lane(p);
  const bool on_main = magnet && lane && *lane == *source_track;
  const models::Rational rate = p.timeline.frame_rate;
  const std::int64_t start = std::max<std::int64_t>(c.start_tick, 0);

  if (c.mode == cmd::EditMode::Insert) {
    const auto target = parse_id(c.track);
    if (!target) {
      wlog()->error("insert-move ignored: unparsable track id clip_id={} track={}", clip.value, c.track);
      return;
    }
    const TrackId to{*target};
    engine.begin_history_group();
    std::expected<void, std::string> r;
    if (to == *source_track) {
      // The two shifts move the later clips' partners; with Link on the
      // clip's own go with it, parked past every track's end meanwhile, out
      // of the way of those the shifts move (which would push them onto
      // another track and back). With Link off they stay where they are.
      // A later clip's partner on a locked track refuses the move before
      // anything is parked, as turning Link off would not free it.
      // On the magnetic main lane the text over the lane keeps to its
      // pictures: what starts over the clip is parked too and goes with
      // it, and the shifts take the rest along. A picture moved without
      // the sound it has elsewhere (Link off) leaves its text with that
      // sound, as a trim alone does.
      const std::int64_t park = src->end();
      std::vector<ClipId> staying = left_behind(engine, {clip}, linkage);
      std::vector<ClipId> own = link_group(engine, clip);
      std::erase(own, clip);
      r = later_partners_unlocked(p, to, std::min(old_start.value, start), own);
      std::vector<Parked> parked;
      if (r && linkage) parked = park_own_partners(engine, clip, old_duration, r);
      const bool sound_stays = !staying.empty();
      std::vector<Parked> text;
      if (r && on_main) {
        text = park_own_text(engine, old_start.value, old_start.value + old_duration, old_duration,
                             sound_stays, r);
      }
      for (const Parked& caption : text) staying.push_back(caption.clip);
      if (sound_stays) text.clear();
      const auto ripple = [&](std::int64_t from, std::int64_t delta) {
        return on_main ? ripple_lane_with_text(engine, to, from, delta, staying)
                       : ripple_track(engine, to, from, delta, staying);
      };
      if (r) r = apply_action(engine, MoveClip{clip, to, RationalTime{park, rate}});
      if (r && on_main) r = cut_text_at(engine, old_start.value);
      if (r) r = ripple(old_start.value, -old_duration);
      if (r) r = ripple(start, old_duration);
      if (r) r = apply_action(engine, MoveClip{clip, to, RationalTime{start, rate}});
      for (const Parked& partner : parked) {
        if (r) r = land_beside(engine, partner, start - old_start.value);
      }
      for (Parked caption : text) {
        if (r) r = end_with_clip(engine, caption, start - old_start.value, start + old_duration);
        if (r) r = land_beside(engine, caption, start - old_start.value);
      }
    } else {
      r = ripple_track(engine, to, start, old_duration);
      if (r) r = apply_action(engine, MoveClip{clip, to, RationalTime{start, rate}});
      if (r) remove_track_if_empty(engine, *source_track);
    }
    if (!r) {
      wlog()->error("insert move failed: {} clip_id={} to_track={} start_tick={}", r.error(), clip.value, to.value,
                    start);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "move the clip", r.error());
      return;
    }
    engine.end_history_group();
    wlog()->info("ripple-inserted moved clip clip_id={} to_track={} start_tick={}", clip.value, to.value, start);
    publish_projection(engine, ctx.sink);
    return;
  }

  engine.begin_history_group();
  TrackId to;
  if (const auto target = parse_id(c.track)) {
    to = TrackId{*target};
  } else {
    auto made = create_track(engine, source_kind, c.row);
    if (!made) {
      wlog()->error("move failed creating {} track: {} clip_id={}", kind_name(source_kind), made.error(),
                    clip.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "move the clip", made.error());
      return;
    }
    to = *made;
  }
  auto out = engine.apply(MoveClip{clip, to, RationalTime{start, rate}});
  if (!out) {
    wlog()->error("move clip failed: {} clip_id={} to_track={} start_tick={}", out.error().message(), clip.value,
                  to.value, start);
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "move the clip", out.error().message());
    return;
  }
  if (!is_updated(*out)) {
    wlog()->error("unexpected move-clip outcome: {} clip_id={}", engine::debug_text(*out), clip.value);
    engine.rollback_history_group();
    publish_projection(engine, ctx.sink);
    return;
  }
  if (to != *source_track) {
    if (on_main) {
      // The lane closes up with the text over it; what starts over the clip
      // goes with it (or stays with the sound it leaves behind).
      std::expected<void, std::string> r;
      std::vector<ClipId> staying;
      const bool sound_stays = !left_behind(engine, {clip}, linkage).empty();
      std::vector<Parked> text = park_own_text(
          engine, old_start.value, old_start.value + old_duration, old_duration, sound_stays, r);
      for (const Parked& caption : text) staying.push_back(caption.clip);
      if (sound_stays) text.clear();
      if (r) r = cut_text_at(engine, old_start.value);
      if (r)
        r = ripple_lane_with_text(engine, *source_track, old_start.value, -old_duration, staying);
      for (Parked caption : text) {
        if (r) r = end_with_clip(engine, caption, start - old_start.value, start + old_duration);
        if (r) r = land_beside(engine, caption, start - old_start.value);
      }
      if (!r) {
        wlog()->error("move failed closing main-lane gap: {} clip_id={}", r.error(), clip.value);
        engine.rollback_history_group();
        refuse_edit(engine, ctx.sink, "move the clip", r.error());
        return;
      }
    }
    remove_track_if_empty(engine, *source_track);
  }
  engine.end_history_group();
  wlog()->info("moved clip clip_id={} to_track={} start_tick={}", clip.value, to.value, start);
  publish_projection(engine, ctx.sink);
}

void handle_move_clip_group(engine::Engine& engine, const cmd::MoveClipGroup& c, bool linkage, bool magnet,
                            WorkerContext& ctx) {
  struct Entry {
    ClipId clip;
    TrackId to;
    TrackId from;
    std::int64_t start;
  };
  std::vector<Entry> entries;
  const models::Project& p = engine.project();
  for (const cmd::GroupMove& m : c.moves) {
    const auto clip = parse_id(m.clip);
    if (!clip) {
      wlog()->error("group move ignored: unparsable clip id clip={}", m.clip);
      return;
    }
    const auto track = parse_id(m.track);
    if (!track) {
      wlog()->error("group move ignored: unparsable track id track={}", m.track);
      return;
    }
    const auto from = p.timeline.contains_clip(ClipId{*clip});
    if (!from) {
      wlog()->error("group move ignored: clip not on the timeline clip_id={}", *clip);
      return;
    }
    entries.push_back({ClipId{*clip}, TrackId{*track}, *from, std::max<std::int64_t>(m.start_tick, 0)});
  }
  if (entries.empty()) return;
  const models::Rational rate = p.timeline.frame_rate;
  const bool packed = magnet && !main_lane_has_gap(p);
  std::int64_t park = 0;
  for (TrackId id : p.timeline.order) {
    if (const models::Track* t = p.timeline.track(id)) park = std::max(park, t->end());
  }
  engine.begin_history_group();
  // Parking every clip after the timeline's end first lets clips swap places.
  for (const Entry& e : entries) {
    if (auto r = apply_action(engine, MoveClip{e.clip, e.to, RationalTime{park, rate}}); !r) {
      wlog()->error("group move failed parking: {} clip_id={} to_track={}", r.error(), e.clip.value, e.to.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "move the clips", r.error());
      return;
    }
    const models::Clip* moved = engine.project().clip(e.clip);
    park += moved != nullptr ? moved->timeline.duration.value : 1;
  }
  for (const Entry& e : entries) {
    if (auto r = apply_action(engine, MoveClip{e.clip, e.to, RationalTime{e.start, rate}}); !r) {
      wlog()->error("group move failed landing: {} clip_id={} to_track={} start_tick={}", r.error(), e.clip.value,
                    e.to.value, e.start);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "move the clips", r.error());
      return;
    }
  }
  std::set<TrackId> sources;
  for (const Entry& e : entries) sources.insert(e.from);
  for (TrackId t : sources) remove_track_if_empty(engine, t);
  wlog()->info("moved clip group count={}", entries.size());
  // The magnet keeps a packed main lane packed: the places the group left
  // there close, and a clip dropped past the lane's end joins it. The later
  // clips' sounds move with them, and so does a dropped pair's; with Link
  // off a clip moved without its sound leaves it where it is.
  const auto lane = main_lane(engine.project());
  const bool on_lane =
      lane && std::ranges::any_of(entries, [&](const Entry& e) { return e.from == *lane || e.to == *lane; });
  if (packed && on_lane) {
    std::vector<ClipId> moved;
    for (const Entry& e : entries) moved.push_back(e.clip);
    pack_main_lane(engine, left_behind(engine, moved, linkage), ctx, "move the clips");  // closes the group
    return;
  }
  engine.end_history_group();
  publish_projection(engine, ctx.sink);
}

void handle_trim_clip(engine::Engine& engine, const cmd::TrimClip& c, bool linkage, bool magnet, WorkerContext& ctx) {
  const auto parsed = parse_id(c.clip);
  if (!parsed) {
    wlog()->error("trim ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  const ClipId clip{*parsed};
  const models::Project& p = engine.project();
  const models::Clip* trimmed = p.clip(clip);
  if (trimmed == nullptr) {
    wlog()->error("trim ignored: clip not on the timeline clip_id={}", clip.value);
    return;
  }
  const std::int64_t start = std::max<std::int64_t>(c.start_tick, 0);
  const std::int64_t duration = std::max<std::int64_t>(c.duration_ticks, 1);
  struct Entry {
    ClipId clip;
    std::int64_t start;
    std::int64_t duration;
  };
  std::vector<Entry> list{{clip, start, duration}};
  if (linkage && !c.alone) {
    const std::int64_t d_start = start - trimmed->timeline.start.value;
    const std::int64_t d_len = duration - trimmed->timeline.duration.value;
    for (ClipId other : link_group(engine, clip)) {
      if (other == clip) continue;
      const models::Clip* partner = p.clip(other);
      if (partner == nullptr) continue;
      list.push_back({other, partner->timeline.start.value + d_start,
                      std::max<std::int64_t>(partner->timeline.duration.value + d_len, 1)});
    }
  }
  const auto lane = main_lane(p);
  bool ripple = false;
  if (magnet && lane) {
    for (const Entry& e : list) {
      if (p.timeline.contains_clip(e.clip) == lane) ripple = true;
    }
  }
  const models::Rational rate = p.timeline.frame_rate;
  auto t = [rate](std::int64_t v) { return RationalTime{v, rate}; };
  // A growing clip of the main lane first: its ripple moves the clips after
  // it and their partners, which makes room for its own partners' trims; a
  // shrinking one last, once its partners are out of the way of those.
  const bool grows = duration >= trimmed->timeline.duration.value;
  std::stable_partition(list.begin(), list.end(), [&](const Entry& e) {
    return (lane && p.timeline.contains_clip(e.clip) == lane) == grows;
  });

  engine.begin_history_group();
  std::expected<void, std::string> result;
  ClipId failing{};
  for (const Entry& e : list) {
    const bool on_lane = lane && engine.project().timeline.contains_clip(e.clip) == lane;
    std::expected<void, std::string> r;
    if (ripple && on_lane) {
      // On the magnetic lane the clip keeps its start and the clips after it
      // follow, their partners with them: one engine edit, so a transition
      // at either edge stays. Trimmed alone, its own sound follows what it
      // still shows too, leading or trailing it in step.
      r = apply_action(engine, TrimClip{e.clip, models::TimeRange{t(e.start), t(e.duration)},
                                        models::LaterClips::Follow, linkage && c.alone});
    } else if (ripple) {
      // A partner of the lane's clip keeps its start beside it as that clip
      // does: its head trimmed in place, the rest of its track left alone.
      const models::Clip* partner = engine.project().clip(e.clip);
      const auto on = engine.project().timeline.contains_clip(e.clip);
      const std::int64_t keep = partner != nullptr ? partner->timeline.start.value : e.start;
      const std::int64_t moved = e.start - keep;
      const TrimClip in_place{e.clip, models::TimeRange{t(keep + moved), t(e.duration)}, models::LaterClips::Stay};
      if (moved > 0 && on) {
        r = apply_action(engine, in_place);
        if (r) r = apply_action(engine, MoveClip{e.clip, *on, t(keep)});
      } else if (moved < 0 && on) {
        r = apply_action(engine, MoveClip{e.clip, *on, t(keep - moved)});
        if (r) r = apply_action(engine, TrimClip{e.clip, models::TimeRange{t(keep), t(e.duration)},
                                                 models::LaterClips::Stay});
      } else {
        r = apply_action(engine, TrimClip{e.clip, models::TimeRange{t(keep), t(e.duration)}, models::LaterClips::Stay});
      }
    } else {
      r = apply_action(engine, TrimClip{e.clip, models::TimeRange{t(e.start), t(e.duration)},
                                        models::LaterClips::Stay});
    }
    if (!r) {
      result = std::move(r);
      failing = e.clip;
      break;
    }
  }
  if (!result) {
    engine.rollback_history_group();
    const std::string text = fmt::format("clip {}: {}", failing, result.error());
    wlog()->error("trim clip failed: {} clip_id={}", text, clip.value);
    refuse_edit(engine, ctx.sink, "trim the clip", result.error());
    return;
  }
  engine.end_history_group();
  wlog()->info("trimmed clip clip_id={} start_tick={} duration_ticks={} linkage={} ripple={}", clip.value, start,
               duration, linkage && !c.alone, ripple);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
