// Split, delete, duplicate and unlink of the selected clips.

#include <algorithm>
#include <map>
#include <set>

#include "workers/added_clips.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;
using models::TrackId;

namespace {

// Split with nothing selected: every clip strictly under the playhead on a
// track that is not locked, one undo step; the tails of each link group are
// linked again as a linked split links them.
void split_under_playhead(engine::Engine& engine, const cmd::Split& c, WorkerContext& ctx) {
  const models::Project& p = engine.project();
  const models::Rational rate = p.timeline.frame_rate;
  std::vector<ClipId> under;
  bool cut_there = false;
  for (const TrackId track_id : p.timeline.order) {
    const models::Track* track = p.timeline.track(track_id);
    if (track == nullptr || track->locked) continue;
    const auto at = track->clip_at(RationalTime{c.at_tick, rate});
    if (!at || *at == nullptr) continue;
    if ((*at)->timeline.start.value < c.at_tick) under.push_back((*at)->id);
    else cut_there = true;
  }
  if (under.empty()) {
    // A second press at the same place finds the cut already made.
    const std::string_view reason = cut_there ? "the clips at the playhead are already cut there"
                                              : "no clip of an unlocked track is under the playhead";
    wlog()->info("split ignored: {} at_tick={}", reason, c.at_tick);
    refuse_edit(engine, ctx.sink, "split at the playhead", reason);
    return;
  }
  std::map<std::uint64_t, std::vector<ClipId>> tails;
  engine.begin_history_group();
  for (const ClipId id : under) {
    const std::optional<std::uint64_t> group = engine.project().clip(id)->link;
    auto out = engine.apply(engine::act::SplitClip{id, RationalTime{c.at_tick, rate}});
    if (!out || out->change() == nullptr || out->change()->kind != engine::Change::Kind::Created) {
      const std::string reason = out ? engine::debug_text(*out) : out.error().message();
      wlog()->error("split clip failed: {} member={} at_tick={}", reason, id.value, c.at_tick);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "split at the playhead", reason);
      return;
    }
    if (group) tails[*group].push_back(ClipId{out->change()->id});
  }
  for (const auto& [group, parts] : tails) {
    const std::vector<ClipId> ids = later_side_of_cut(engine, group, c.at_tick, parts);
    if (ids.size() < 2) continue;
    if (auto r = apply_action(engine, engine::act::LinkClips{ids}); !r) {
      wlog()->error("split failed linking tails: {}", r.error());
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "split at the playhead", r.error());
      return;
    }
  }
  engine.end_history_group();
  wlog()->info("split clips under the playhead count={} at_tick={}", under.size(), c.at_tick);
  publish_projection(engine, ctx.sink);
}

}  // namespace

void handle_split(engine::Engine& engine, const cmd::Split& c, bool linkage, WorkerContext& ctx) {
  if (c.clip.empty()) {
    split_under_playhead(engine, c, ctx);
    return;
  }
  const auto parsed = parse_id(c.clip);
  if (!parsed) {
    wlog()->error("split ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  const ClipId clip{*parsed};
  const auto strictly_inside = [&](ClipId id) {
    const models::Clip* m = engine.project().clip(id);
    return m != nullptr && m->timeline.start.value < c.at_tick && c.at_tick < m->timeline.end_value();
  };
  // The window sends the press whatever the playhead is over, so that a
  // press that cuts nothing is answered in words. On the clip's edge there
  // is nothing to cut: a second press finds the piece it left ending there.
  const models::Clip* selected = engine.project().clip(clip);
  if (selected != nullptr && (c.at_tick == selected->timeline.start.value ||
                              c.at_tick == selected->timeline.end_value())) {
    wlog()->info(
        "split ignored: the playhead is on an edge of the selected clip clip_id={} at_tick={}",
        clip.value, c.at_tick);
    return;
  }
  if (!strictly_inside(clip)) {
    wlog()->info("split refused: the playhead is not over the selected clip clip_id={} at_tick={}", clip.value,
                 c.at_tick);
    refuse_edit(engine, ctx.sink, "split at the playhead", "the playhead is not over the selected clip");
    return;
  }
  // The clips of its group that lie wholly after the cut stay with the parts
  // after it (a picture whose sound, leading it, is cut before it begins).
  const std::optional<std::uint64_t> group = engine.project().clip(clip)->link;
  const std::vector<ClipId> after =
      group ? later_side_of_cut(engine, *group, c.at_tick, {}) : std::vector<ClipId>{};
  std::vector<ClipId> members;
  if (linkage) {
    if (const auto why = locked_partner(engine, clip)) {
      wlog()->info("split refused: {} clip_id={}", *why, clip.value);
      refuse_edit(engine, ctx.sink, "split the clip", *why);
      return;
    }
    for (ClipId id : link_group(engine, clip)) {
      if (strictly_inside(id)) members.push_back(id);
    }
  } else {
    members.push_back(clip);
  }
  const models::Rational rate = engine.project().timeline.frame_rate;
  // Linked clips split as one undo step. A group keeps a copy of the whole
  // project to fall back on, which costs milliseconds on a long timeline; a
  // single clip's split is one step already, and a failed one changes nothing.
  const bool grouped = members.size() + after.size() > 1;
  if (grouped) engine.begin_history_group();
  std::vector<ClipId> tails;
  for (ClipId member : members) {
    auto out = engine.apply(engine::act::SplitClip{member, RationalTime{c.at_tick, rate}});
    if (!out) {
      wlog()->error("split clip failed: {} member={} at_tick={}", out.error().message(), member.value, c.at_tick);
      if (grouped) engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "split the clip", out.error().message());
      return;
    }
    if (out->change() == nullptr || out->change()->kind != engine::Change::Kind::Created) {
      wlog()->error("unexpected split-clip outcome: {} member={}", engine::debug_text(*out), member.value);
      if (grouped) {
        engine.rollback_history_group();
      } else {
        // The one step is in the history: the projection shows what it did.
        publish_projection(engine, ctx.sink);
      }
      return;
    }
    tails.push_back(ClipId{out->change()->id});
  }
  const std::size_t cut = tails.size();
  tails.insert(tails.end(), after.begin(), after.end());
  if (tails.size() > 1) {
    if (auto r = apply_action(engine, engine::act::LinkClips{tails}); !r) {
      wlog()->error("split failed linking tails: {} clip_id={}", r.error(), clip.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "split the clip", r.error());
      return;
    }
  }
  if (grouped) engine.end_history_group();
  wlog()->info("split clip clip_id={} tails={} at_tick={}", clip.value, cut, c.at_tick);
  publish_projection(engine, ctx.sink);
}

void handle_delete_clips(engine::Engine& engine, const cmd::DeleteClips& c, bool linkage,
                         bool magnet, WorkerContext& ctx) {
  const models::Project& p = engine.project();
  const auto lane = main_lane(p);
  struct Entry {
    ClipId clip;
    TrackId track;
    std::int64_t start;
    bool beside_lane = false;
  };
  // The window's selection loses a track's clips when it is locked; a
  // delete sent before the lock was seen leaves them where they are.
  const auto unlocked = unlocked_clips(p, c.clips);
  if (!unlocked) {
    wlog()->info("delete refused: {}", unlocked.error());
    refuse_edit(engine, ctx.sink, c.clips.size() > 1 ? "delete the clips" : "delete the clip",
                unlocked.error());
    return;
  }
  std::vector<Entry> entries;
  for (const std::string& text : *unlocked) {
    const auto id = parse_id(text);
    if (!id) {
      wlog()->error("delete ignored: unparsable clip id clip={}", text);
      return;
    }
    const auto track = p.timeline.contains_clip(ClipId{*id});
    if (!track) {
      wlog()->error("delete ignored: clip not on the timeline clip_id={}", *id);
      return;
    }
    const models::Clip* clip = p.clip(ClipId{*id});
    entries.push_back({ClipId{*id}, *track, clip != nullptr ? clip->timeline.start.value : 0});
  }
  if (entries.empty()) return;
  // With Link on a clip goes with its partners; one on a locked track, which
  // keeps its clips, would be left without it: the delete is refused, as a
  // trim is, and with Link off the clip named goes alone.
  std::vector<ClipId> deleted;
  for (const Entry& e : entries) deleted.push_back(e.clip);
  for (const Entry& e : entries) {
    if (const auto why = linkage ? locked_partner(engine, e.clip, deleted) : std::nullopt) {
      wlog()->info("delete refused: {} clip_id={}", *why, e.clip.value);
      refuse_edit(engine, ctx.sink, entries.size() > 1 ? "delete the clips" : "delete the clip",
                  *why);
      return;
    }
  }
  // A ripple of the main lane moves the partners of the clips after it, so
  // a deleted partner of a clip deleted there leaves its own track as it is.
  std::set<std::uint64_t> lane_groups;
  for (const Entry& e : entries) {
    const models::Clip* clip = p.clip(e.clip);
    if (lane && e.track == *lane && clip != nullptr && clip->link && (c.ripple || magnet)) lane_groups.insert(*clip->link);
  }
  for (Entry& e : entries) {
    const models::Clip* clip = p.clip(e.clip);
    e.beside_lane = lane && e.track != *lane && clip != nullptr && clip->link && lane_groups.contains(*clip->link);
  }
  // Those partners go first, so the later sounds the ripple brings along
  // find their places free and stay on their tracks (a sound pushed onto a
  // new track would lose its track's mute); then latest first, so a ripple
  // delete never moves a clip still to be deleted.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.beside_lane != b.beside_lane) return a.beside_lane;
    return a.start > b.start;
  });
  engine.begin_history_group();
  for (const Entry& e : entries) {
    engine::Action action = engine::act::RemoveClip{e.clip};
    if (!e.beside_lane && (c.ripple || (magnet && lane && e.track == *lane))) action = engine::act::RippleDelete{e.clip};
    if (auto r = apply_action(engine, std::move(action)); !r) {
      wlog()->error("remove clip failed: {} clip_id={}", r.error(), e.clip.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "delete the clip", r.error());
      return;
    }
  }
  std::set<TrackId> tracks;
  for (const Entry& e : entries) tracks.insert(e.track);
  for (TrackId t : tracks) remove_track_if_empty(engine, t);
  engine.end_history_group();
  wlog()->info("removed clips count={} ripple={}", entries.size(), c.ripple);
  publish_projection(engine, ctx.sink);
}

namespace {

void place_duplicates(engine::Engine& engine, const cmd::Duplicate& c, bool magnet,
                      WorkerContext& ctx) {
  if (c.clips.size() == 1) {
    const auto parsed = parse_id(c.clips.front());
    if (!parsed) {
      wlog()->error("duplicate ignored: unparsable clip id clip={}", c.clips.front());
      return;
    }
    const ClipId clip{*parsed};
    const models::Project& p = engine.project();
    const auto track = p.timeline.contains_clip(clip);
    const models::Clip* original = p.clip(clip);
    if (!track || original == nullptr) {
      wlog()->error("duplicate ignored: clip not on the timeline clip_id={}", clip.value);
      return;
    }
    const models::Clip copied = *original;
    const std::int64_t end = original->timeline.end_value();
    const std::int64_t length = std::max<std::int64_t>(original->timeline.duration.value, 1);
    const auto lane = main_lane(p);
    if (magnet && lane && *lane == *track) {
      engine.begin_history_group();
      auto r = ripple_lane_with_text(engine, *track, end, length);
      std::expected<ClipId, std::string> copy = std::unexpected(std::string{});
      if (r) {
        copy = add_clip_copy(engine, *track, copied, end);
      } else {
        copy = std::unexpected(r.error());
      }
      if (!copy) {
        wlog()->error("duplicate failed: {} clip_id={} start_tick={}", copy.error(), clip.value, end);
        engine.rollback_history_group();
        refuse_edit(engine, ctx.sink, "duplicate the clip", copy.error());
        return;
      }
      engine.end_history_group();
      wlog()->info("ripple-duplicated clip clip_id={} copy_id={} track={} start_tick={}", clip.value, copy->value,
                   track->value, end);
      publish_projection(engine, ctx.sink);
      return;
    }
    const std::int64_t start = first_fit(*p.timeline.track(*track), end, length);
    auto copy = add_clip_copy(engine, *track, copied, start);
    if (!copy) {
      wlog()->error("duplicate failed: {} clip_id={} start_tick={}", copy.error(), clip.value, start);
      refuse_edit(engine, ctx.sink, "duplicate the clip", copy.error());
      return;
    }
    wlog()->info("duplicated clip clip_id={} copy_id={} track={} start_tick={}", clip.value, copy->value,
                 track->value, start);
    publish_projection(engine, ctx.sink);
    return;
  }

  const auto block = collect_clipboard(engine, c.clips);
  if (!block) {
    wlog()->info("duplicate ignored: no valid clips in selection");
    return;
  }
  const auto lane = main_lane(engine.project());
  // Each copy goes to its clip's track; a locked track takes no clip, so the
  // copies of its clips go to a new track of their kind, as a paste's do.
  std::map<TrackId, TrackId> own_tracks;
  std::vector<const ClipboardEntry*> homeless;
  for (const ClipboardEntry& e : block->entries) {
    if (track_locked(engine.project(), e.track))
      homeless.push_back(&e);
    else
      own_tracks[e.track] = e.track;
  }
  engine.begin_history_group();
  if (auto made = new_tracks_for(engine, std::move(homeless), own_tracks); !made) {
    wlog()->error("duplicate failed creating a track: {}", made.error());
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "duplicate the clips", made.error());
    return;
  }
  if (const auto picture =
          magnet && lane ? lane_entry_with_partners(*block, own_tracks, *lane) : std::nullopt) {
    const ClipboardEntry& lead = block->entries[*picture];
    const std::int64_t end = block->base_tick + lead.offset + lead.duration;
    auto copy = insert_on_main_lane(engine, *lane, end, *block, *picture, own_tracks);
    if (!copy) {
      wlog()->error("duplicate failed: {} start_tick={}", copy.error(), end);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "duplicate the clip", copy.error());
      return;
    }
    engine.end_history_group();
    wlog()->info("ripple-duplicated clip copy_id={} track={} start_tick={} linked={}", copy->value,
                 lane->value, end, block->entries.size() - 1);
    publish_projection(engine, ctx.sink);
    return;
  }
  std::int64_t length = 0;
  for (const ClipboardEntry& e : block->entries) {
    length = std::max(length, e.offset + std::max<std::int64_t>(e.duration, 1));
  }
  std::vector<Placement> placements;
  for (const ClipboardEntry& e : block->entries) {
    placements.push_back({&e, own_tracks.at(e.track), block->base_tick + e.offset + length});
  }
  if (auto r = place_clipboard_block(engine, placements); !r) {
    wlog()->error("duplicate failed: {}", r.error());
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "duplicate the clips", r.error());
    return;
  }
  engine.end_history_group();
  wlog()->info("duplicated clip block count={}", placements.size());
  publish_projection(engine, ctx.sink);
}

}  // namespace

// The copies become the selection, so that what the user does next (a nudge,
// Delete, a drag) acts on them and leaves the originals where they were.
// A copy goes beside its clip, on its track: the clips of a locked track
// named (a selection sent before the lock was seen) are left out; those
// linked to a clip named, which the selection never holds, are copied with
// it while Link is on.
void handle_duplicate(engine::Engine& engine, const cmd::Duplicate& c, bool linkage, bool magnet,
                      WorkerContext& ctx) {
  cmd::Duplicate unlocked = c;
  if (auto kept = unlocked_clips(engine.project(), c.clips); kept) {
    unlocked.clips = linkage ? with_locked_partners(engine, *kept) : std::move(*kept);
  } else {
    wlog()->info("duplicate refused: {}", kept.error());
    refuse_edit(engine, ctx.sink, c.clips.size() > 1 ? "duplicate the clips" : "duplicate the clip",
                kept.error());
    return;
  }
  const std::set<ClipId> before = timeline_clip_ids(engine.project());
  place_duplicates(engine, unlocked, magnet, ctx);
  select_pieces(ctx.sink, clips_added_since(engine.project(), before));
}

void handle_unlink(engine::Engine& engine, const cmd::Unlink& c, WorkerContext& ctx) {
  const models::Project& p = engine.project();
  std::vector<std::uint64_t> groups;
  for (const std::string& text : c.clips) {
    const auto id = parse_id(text);
    if (!id) continue;
    const models::Clip* clip = p.clip(ClipId{*id});
    if (clip == nullptr || !clip->link) continue;
    if (std::find(groups.begin(), groups.end(), *clip->link) == groups.end()) groups.push_back(*clip->link);
  }
  std::vector<ClipId> members;
  std::map<std::uint64_t, std::size_t> sizes;
  for (TrackId id : p.timeline.order) {
    const models::Track* t = p.timeline.track(id);
    if (t == nullptr) continue;
    for (const models::Clip* clip : t->clips_sorted()) {
      if (clip->link && std::find(groups.begin(), groups.end(), *clip->link) != groups.end()) {
        members.push_back(clip->id);
        ++sizes[*clip->link];
      }
    }
  }
  // An unlinked clip is a group of its own: unlinking it again would be an
  // undo step that changes nothing.
  std::erase_if(groups, [&](std::uint64_t g) { return sizes[g] < 2; });
  std::erase_if(members, [&](ClipId m) { return sizes[*p.clip(m)->link] < 2; });
  if (groups.empty()) {
    wlog()->info("unlink ignored: selection has no linked clips");
    return;
  }
  engine.begin_history_group();
  for (ClipId m : members) {
    if (auto r = apply_action(engine, engine::act::LinkClips{{m}}); !r) {
      wlog()->error("unlink failed: {} member={}", r.error(), m.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "unlink the clips", r.error());
      return;
    }
  }
  engine.end_history_group();
  wlog()->info("unlinked clip groups groups={} members={}", groups.size(), members.size());
  publish_projection(engine, ctx.sink);
}

void handle_link(engine::Engine& engine, const cmd::Link& c, WorkerContext& ctx) {
  std::vector<ClipId> clips;
  for (const std::string& text : c.clips) {
    const auto id = parse_id(text);
    if (!id || engine.project().clip(ClipId{*id}) == nullptr) continue;
    if (std::find(clips.begin(), clips.end(), ClipId{*id}) == clips.end()) clips.push_back(ClipId{*id});
  }
  if (clips.size() < 2) {
    wlog()->info("link ignored: fewer than two clips selected");
    return;
  }
  if (auto r = apply_action(engine, engine::act::LinkClips{clips}); !r) {
    wlog()->error("link failed: {}", r.error());
    refuse_edit(engine, ctx.sink, "link the clips", r.error());
    return;
  }
  wlog()->info("linked clips count={}", clips.size());
  publish_projection(engine, ctx.sink);
}

void handle_detach_audio(engine::Engine& engine, const cmd::DetachAudio& c, WorkerContext& ctx) {
  const models::Project& p = engine.project();
  std::vector<ClipId> pictures;
  for (const std::string& text : c.clips) {
    const auto id = parse_id(text);
    if (!id) continue;
    const ClipId clip{*id};
    const auto track = p.timeline.track_of_clip(clip);
    const models::Track* t = track ? p.timeline.track(*track) : nullptr;
    // Only video clips that still play their own sound: a selection of a
    // picture and its detached sound detaches nothing twice.
    if (t == nullptr || t->kind != models::TrackKind::Video || !p.timeline.clip_audio_active(clip)) continue;
    const models::Clip* picture = p.clip(clip);
    const models::MediaSource* media =
        picture != nullptr && picture->content.media() != nullptr ? p.media(picture->content.media()->media) : nullptr;
    if (media == nullptr || !media->has_audio) continue;
    if (std::find(pictures.begin(), pictures.end(), clip) == pictures.end()) pictures.push_back(clip);
  }
  if (pictures.empty()) {
    wlog()->info("detach audio ignored: no video clip with its own sound selected");
    return;
  }
  engine.begin_history_group();
  std::vector<ClipId> sounds;
  for (ClipId picture : pictures) {
    auto out = engine.apply(engine::act::DetachAudio{picture});
    if (!out) {
      wlog()->error("detach audio failed: {} clip_id={}", out.error().message(), picture.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "detach the clip's audio", out.error().message());
      return;
    }
    sounds.push_back(ClipId{out->change()->id});
  }
  engine.end_history_group();
  wlog()->info("detached audio clips={} first_sound={}", sounds.size(), sounds.front().value);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
