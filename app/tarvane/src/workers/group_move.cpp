// Group move: the commit of a drag of several clips together. On the packed
// magnetic main lane the lane closes up behind the group, and what the group
// carries keeps to its clips there: the text over them, and the group's other
// clips beside the place the lane gives them. Clips that land meeting as
// they met keep the transition between them.

#include <algorithm>
#include <set>

#include "workers/handlers.hpp"
#include "workers/lane_text_moves.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using engine::act::AddTransition;
using engine::act::MoveClip;
using engine::act::SetTransition;
using models::ClipId;
using models::RationalTime;
using models::TrackId;

namespace {

struct Entry {
  ClipId clip;
  TrackId to;
  TrackId from;
  std::int64_t start;
};

// A lane clip of the group, where it was, and the text parked to go with it.
struct Carried {
  ClipId clip;
  std::int64_t start;
  std::int64_t duration;
  std::vector<Parked> text;
};

// Parks the text that starts over each lane clip of the group that moves,
// past tick `beyond`, where the group lands. A picture moved without the
// sound it has elsewhere (in `staying`) leaves its text with that sound: that
// text goes to `text_staying`, as does every parked caption. A caption of the
// group among it goes with its clip the same way and leaves `entries`. Text
// held on into a moved lane clip from before it ends where the clip began.
std::expected<std::vector<Carried>, std::string> park_group_text(
    engine::Engine& engine, std::vector<Entry>& entries, TrackId lane,
    const std::vector<ClipId>& staying, std::int64_t beyond, std::vector<ClipId>& text_staying) {
  std::vector<Carried> carried;
  std::expected<void, std::string> r;
  for (const Entry& e : entries) {
    const models::Clip* c = engine.project().clip(e.clip);
    const bool stays = c != nullptr && e.to == e.from && e.start == c->timeline.start.value;
    if (e.from != lane || c == nullptr || stays) continue;
    const std::vector<ClipId> partners = link_group(engine, e.clip);
    const bool sound_stays = std::ranges::any_of(
        partners, [&](ClipId id) { return std::ranges::find(staying, id) != staying.end(); });
    Carried own{e.clip, c->timeline.start.value, c->timeline.duration.value, {}};
    own.text = park_own_text(engine, own.start, own.start + own.duration, own.duration, sound_stays,
                             r, beyond);
    if (!r) return std::unexpected(r.error());
    for (Parked& caption : own.text) {
      text_staying.push_back(caption.clip);
      const auto in_group = std::ranges::find(entries, caption.clip, &Entry::clip);
      if (in_group != entries.end()) caption.track = in_group->to;
    }
    if (sound_stays) own.text.clear();
    carried.push_back(std::move(own));
  }
  std::erase_if(entries, [&](const Entry& e) {
    return std::ranges::any_of(carried, [&](const Carried& own) {
      return std::ranges::find(own.text, e.clip, &Parked::clip) != own.text.end();
    });
  });
  std::vector<ClipId> moving;
  for (const Entry& e : entries) moving.push_back(e.clip);
  for (const Carried& own : carried) {
    if (auto cut = cut_text_at(engine, own.start, moving); !cut)
      return std::unexpected(cut.error());
  }
  return carried;
}

// Puts the parked text beside its clip's place after the packing.
std::expected<void, std::string> land_group_text(engine::Engine& engine,
                                                 std::vector<Carried>& carried) {
  for (Carried& own : carried) {
    const models::Clip* c = engine.project().clip(own.clip);
    if (c == nullptr) continue;
    const std::int64_t at = c->timeline.start.value;
    const std::int64_t delta = at - own.start;
    for (Parked& caption : own.text) {
      if (auto r = end_with_clip(engine, caption, delta, at + own.duration); !r) return r;
      if (auto r = land_beside(engine, caption, delta); !r) return r;
    }
  }
  return {};
}

// The group's clips off the lane that the packing left where they were
// dropped (a cutaway, a title) move by as much as the packing moved the lane
// clip of the group they were dropped over or after, so the group stays
// together; so does the group's text, held back until then (`held`), which
// at the drop could meet text that the packing moves away.
std::expected<void, std::string> keep_beside_lane(engine::Engine& engine,
                                                  const std::vector<Entry>& entries, TrackId lane,
                                                  const std::vector<ClipId>& held) {
  std::vector<std::pair<std::int64_t, std::int64_t>>
      packed;  // where dropped, how far the packing moved it
  for (const Entry& e : entries) {
    const models::Clip* c = engine.project().clip(e.clip);
    if (e.to == lane && c != nullptr)
      packed.emplace_back(e.start, c->timeline.start.value - e.start);
  }
  if (packed.empty()) packed.emplace_back(0, 0);  // no lane clip in the group: nothing moved
  std::ranges::sort(packed);
  std::vector<Entry> rest;
  std::ranges::copy_if(entries, std::back_inserter(rest),
                       [&](const Entry& e) { return e.to != lane; });
  // The packing moves clips back: the earliest goes first, out of the way.
  std::ranges::sort(rest, {}, &Entry::start);
  for (const Entry& e : rest) {
    const models::Clip* c = engine.project().clip(e.clip);
    const auto track = engine.project().timeline.contains_clip(e.clip);
    const bool waits = std::ranges::find(held, e.clip) != held.end();
    // A partner of a lane clip has moved with it already.
    if (c == nullptr || !track || (!waits && c->timeline.start.value != e.start)) continue;
    const auto after =
        std::ranges::upper_bound(packed, e.start, {}, [](const auto& m) { return m.first; });
    const std::int64_t delta =
        (after == packed.begin() ? packed.front() : *std::prev(after)).second;
    if (delta == 0 && !waits) continue;
    if (auto r =
            land_beside(engine, Parked{e.clip, e.to, e.start, c->timeline.duration.value}, delta);
        !r)
      return r;
  }
  return {};
}

// Puts back each transition of `joined` (taken before the group moved) whose
// two clips meet again where they landed, with its length: the group is
// parked clip by clip, which parts two clips of it that meet for a while and
// takes their transition away, though they land together. One that cannot
// be put back stays gone, and the notice of the edit says so.
void join_again(engine::Engine& engine, const models::TransitionsSnapshot& joined) {
  for (const auto& [was_on, transitions] : joined) {
    for (const models::Transition& t : transitions) {
      const models::Timeline& timeline = engine.project().timeline;
      const auto on = timeline.contains_clip(t.left);
      const models::Track* track = on ? timeline.track(*on) : nullptr;
      if (track == nullptr || !track->abuts(t.left, t.right) ||
          std::ranges::any_of(track->transitions,
                              [&](const models::Transition& kept) { return kept.left == t.left; }))
        continue;
      auto r = apply_action(engine, AddTransition{t.left, t.transition_id});
      if (r) r = apply_action(engine, SetTransition{t.left, t.duration});
      if (!r)
        wlog()->error("group move kept no transition after clip_id={}: {}", t.left.value,
                      r.error());
    }
  }
}

}  // namespace

void handle_move_clip_group(engine::Engine& engine, const cmd::MoveClipGroup& c, bool linkage,
                            bool magnet, WorkerContext& ctx) {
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
    entries.push_back(
        {ClipId{*clip}, TrackId{*track}, *from, std::max<std::int64_t>(m.start_tick, 0)});
  }
  if (entries.empty()) return;
  std::vector<ClipId> moved;
  std::int64_t beyond = 0;
  for (const Entry& e : entries) {
    moved.push_back(e.clip);
    beyond = std::max(beyond, e.start + p.clip(e.clip)->timeline.duration.value);
  }
  // With Link on each clip's partners keep beside it: one left out of the
  // group on a locked track, which cannot move, refuses the move, as it
  // refuses a trim.
  for (const Entry& e : entries) {
    if (const auto why = linkage ? locked_partner(engine, e.clip, moved) : std::nullopt) {
      wlog()->info("group move refused: {} clip_id={}", *why, e.clip.value);
      refuse_edit(engine, ctx.sink, "move the clips", *why);
      return;
    }
  }
  const models::Rational rate = p.timeline.frame_rate;
  // The magnet keeps a packed main lane packed: the places the group left
  // there close, and a clip dropped past the lane's end joins it. The later
  // clips' sounds move with them, and so does a dropped pair's; with Link
  // off a clip moved without its sound leaves it where it is.
  const auto lane = main_lane(p);
  const bool packs = magnet && !main_lane_has_gap(p) && lane &&
                     std::ranges::any_of(
                         entries, [&](const Entry& e) { return e.from == *lane || e.to == *lane; });
  const std::vector<ClipId> staying = left_behind(engine, moved, linkage);
  const models::TransitionsSnapshot joined = p.transitions_snapshot();
  engine.begin_history_group();
  const auto refuse = [&](const std::string& stage, const std::string& why) {
    wlog()->error("group move failed {}: {}", stage, why);
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "move the clips", why);
  };
  std::vector<Carried> carried;
  std::vector<ClipId> text_staying;
  if (packs) {
    auto parked = park_group_text(engine, entries, *lane, staying, beyond, text_staying);
    if (!parked) return refuse("parking its text", parked.error());
    carried = std::move(*parked);
  }
  // Parking every clip after the timeline's end first lets clips swap places;
  // past where the group lands too, so that none lands on one still parked.
  std::int64_t park = beyond;
  for (TrackId id : engine.project().timeline.order) {
    if (const models::Track* t = engine.project().timeline.track(id))
      park = std::max(park, t->end());
  }
  for (const Entry& e : entries) {
    if (auto r = apply_action(engine, MoveClip{e.clip, e.to, RationalTime{park, rate}}); !r)
      return refuse(fmt::format("parking clip_id={} to_track={}", e.clip.value, e.to.value),
                    r.error());
    const models::Clip* parked = engine.project().clip(e.clip);
    park += parked != nullptr ? parked->timeline.duration.value : 1;
  }
  // On a lane that packs, the group's text waits where it is parked and lands
  // beside its clips once the lane is packed.
  const auto is_text = [&](TrackId id) {
    const models::Track* t = engine.project().timeline.track(id);
    return t != nullptr && t->kind == models::TrackKind::Text;
  };
  std::vector<ClipId> held;
  for (const Entry& e : entries) {
    if (packs && is_text(e.to)) {
      held.push_back(e.clip);
      continue;
    }
    if (auto r = apply_action(engine, MoveClip{e.clip, e.to, RationalTime{e.start, rate}}); !r) {
      return refuse(fmt::format("landing clip_id={} to_track={} start_tick={}", e.clip.value,
                                e.to.value, e.start),
                    r.error());
    }
  }
  std::set<TrackId> sources;
  for (const Entry& e : entries) sources.insert(e.from);
  for (TrackId t : sources) remove_track_if_empty(engine, t);
  if (packs) {
    // The group's own text and clips off the lane stay where they were
    // dropped while the lane closes up, then follow the group's lane clips.
    std::vector<ClipId> still = staying;
    still.insert(still.end(), text_staying.begin(), text_staying.end());
    still.insert(still.end(), held.begin(), held.end());
    std::expected<void, std::string> r = close_lane_gaps(engine, still, true);
    if (r) r = land_group_text(engine, carried);
    if (r) r = keep_beside_lane(engine, entries, *lane, held);
    if (!r) return refuse("packing the main lane", r.error());
  }
  join_again(engine, joined);
  if (!engine.history_group_changed_project()) {
    // The magnet put everything back where it was (the end of a packed lane
    // dragged further on): no edit, so no undo step that would do nothing.
    engine.rollback_history_group();
    wlog()->info("group move left the clips where they were count={}", entries.size());
    publish_projection(engine, ctx.sink);
    return;
  }
  wlog()->info("moved clip group count={}", entries.size());
  engine.end_history_group();
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
