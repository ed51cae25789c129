// Clip move and trim: the commits of a timeline drag of one clip.

#include <algorithm>
#include <limits>

#include "tarvane/models/ripple_partners.hpp"
#include "workers/handlers.hpp"
#include "workers/lane_text_moves.hpp"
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

// Moves the partners of `clip` past the end of every track, far enough that
// a shift by -`room` leaves them there, keeping their places to each other.
// A failure goes to `failed`, a partner on a locked track first of all.
std::vector<Parked> park_own_partners(engine::Engine& engine, ClipId clip, std::int64_t room,
                                      std::expected<void, std::string>& failed) {
  if (auto why = locked_partner(engine, clip)) {
    failed = std::unexpected(std::move(*why));
    return {};
  }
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
    const std::int64_t at = end + room + (parked.start - first);
    failed = apply_action(engine, MoveClip{parked.clip, parked.track, RationalTime{at, rate}});
    if (!failed) break;
  }
  return out;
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

  // With Link on the clip's partners keep beside it: one on a locked track,
  // which cannot move, refuses the move, as it refuses a trim.
  if (const auto why = linkage ? locked_partner(engine, clip) : std::nullopt) {
    wlog()->info("move refused: {} clip_id={}", *why, clip.value);
    refuse_edit(engine, ctx.sink, "move the clip", *why);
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
    std::int64_t was;  // its start before the trim
  };
  std::vector<Entry> list{{clip, start, duration, trimmed->timeline.start.value}};
  if (linkage && !c.alone) {
    if (const auto why = locked_partner(engine, clip)) {
      wlog()->info("trim refused: {} clip_id={}", *why, clip.value);
      refuse_edit(engine, ctx.sink, "trim the clip", *why);
      return;
    }
    const std::int64_t d_start = start - trimmed->timeline.start.value;
    const std::int64_t d_len = duration - trimmed->timeline.duration.value;
    for (ClipId other : link_group(engine, clip)) {
      if (other == clip) continue;
      const models::Clip* partner = p.clip(other);
      if (partner == nullptr) continue;
      list.push_back({other, partner->timeline.start.value + d_start,
                      std::max<std::int64_t>(partner->timeline.duration.value + d_len, 1),
                      partner->timeline.start.value});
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
      // still shows too, leading or trailing it in step. A later picture of
      // the group that an earlier one's ripple moved is trimmed where it
      // is now.
      const std::int64_t moved = engine.project().clip(e.clip)->timeline.start.value - e.was;
      r = apply_action(engine,
                       TrimClip{e.clip, models::TimeRange{t(e.start + moved), t(e.duration)},
                                models::LaterClips::Follow, linkage && c.alone});
    } else if (ripple) {
      // A partner of the lane's clip keeps its start beside it as that clip
      // does: its head trimmed in place, the rest of its track left alone.
      const models::Clip* partner = engine.project().clip(e.clip);
      const auto on = engine.project().timeline.contains_clip(e.clip);
      // Where it is now: a ripple of another picture of its group may have
      // moved it since the list was made.
      const std::int64_t keep = partner != nullptr ? partner->timeline.start.value : e.was;
      const std::int64_t moved = e.start - e.was;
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
