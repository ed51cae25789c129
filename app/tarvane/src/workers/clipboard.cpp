// Copy, paste and the placement of a block of clip copies; the clipboard as
// a document another project, or another editor, pastes from.

#include "workers/clipboard.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "tarvane/engine/canvas.hpp"
#include "tarvane/models/frame_rate_change.hpp"
#include "tarvane/models/persist.hpp"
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

// The clips of `p` named by `ids`, as a clipboard.
std::optional<Clipboard> collect_from(const models::Project& p, const std::vector<ClipId>& ids) {
  // Each track's index in the kind_place_order list of its kind. The first track met of a kind
  // fills in all the others of that kind, so the contains() test spares building the same list
  // again for them.
  std::map<TrackId, std::size_t> places;
  for (const TrackId id : p.timeline.order) {
    const models::Track* t = p.timeline.track(id);
    if (t == nullptr || places.contains(id)) continue;
    const std::vector<TrackId> same_kind = kind_place_order(p.timeline, t->kind);
    for (std::size_t place = 0; place < same_kind.size(); ++place) places[same_kind[place]] = place;
  }
  // The absolute start is kept beside the entry because an offset can't be worked out until the
  // earliest start among all the clips is known.
  struct Found {
    ClipboardEntry entry;
    std::int64_t start;
  };
  std::vector<Found> found;
  Clipboard board;
  for (const ClipId id : ids) {
    const auto track_id = p.timeline.contains_clip(id);
    // Ids that are not on the timeline are skipped, so a stale selection still copies the clips
    // that remain. If none remains, the result is nullopt and not an empty board.
    if (!track_id) continue;
    const models::Track* track = p.timeline.track(*track_id);
    const models::Clip* clip = p.clip(id);
    if (track == nullptr || clip == nullptr) continue;
    // The 0 is the offset, filled in after the sort below.
    found.push_back({{*clip, *track_id, clip->timeline.duration.value, 0, track->kind, places[*track_id]},
                     clip->timeline.start.value});
    // emplace leaves an item that is already there, so several clips of one file share a single
    // media entry.
    if (const auto* m = clip->content.media()) {
      if (const models::MediaSource* media = p.media(m->media)) board.media.emplace(m->media, *media);
    }
    // A multicam piece's other angles travel with it, so that the paste can
    // tell whether they are the pasting project's own.
    if (clip->multicam) {
      for (const models::MulticamAngle& angle : clip->multicam->angles)
        if (const models::MediaSource* media = p.media(angle.media)) board.media.emplace(angle.media, *media);
    }
  }
  if (found.empty()) return std::nullopt;
  // The sort has to be stable to keep clips with equal starts in the order of `ids`. It also puts
  // the earliest start in front, where base_tick is read, so no offset is negative: starts 40 and
  // 10 give base 10 and offsets 0 and 30.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.start < b.start; });
  board.base_tick = found.front().start;
  for (Found& f : found) {
    f.entry.offset = f.start - board.base_tick;
    board.entries.push_back(std::move(f.entry));
  }
  return board;
}

}  // namespace

std::vector<TrackId> kind_place_order(const models::Timeline& timeline, models::TrackKind kind) {
  std::vector<TrackId> out;
  for (const TrackId id : timeline.order) {
    const models::Track* t = timeline.track(id);
    if (t != nullptr && t->kind == kind) out.push_back(id);
  }
  if (kind == models::TrackKind::Audio) std::ranges::reverse(out);
  return out;
}

std::optional<Clipboard> collect_clipboard(const engine::Engine& engine, const std::vector<std::string>& clips) {
  std::vector<ClipId> ids;
  for (const std::string& text : clips) {
    // Texts that do not parse are dropped without an error; the rest are still collected.
    if (const auto id = parse_id(text)) ids.push_back(ClipId{*id});
  }
  return collect_from(engine.project(), ids);
}

std::expected<std::string, std::string> clipboard_document(const models::Project& project, const Clipboard& board) {
  // A throwaway project carries the copies, so the clipboard text has the same format as a saved
  // project and clipboard_from_document can read it with the ordinary loader.
  models::Project doc;
  doc.name = project.name;
  doc.media_pool = board.media;
  doc.timeline.frame_rate = project.timeline.frame_rate;
  doc.timeline.canvas = project.timeline.canvas;
  for (const TrackId id : project.timeline.order) {
    const models::Track* t = project.timeline.track(id);
    if (t == nullptr) continue;
    // Tracks without copied clips are written too, because dropping them would shift the places of
    // the others, which a paste into another project goes by. Just id, kind and name are carried
    // over; the rest, the lock included, keeps a new track's defaults.
    models::Track empty;
    empty.id = id;
    empty.kind = t->kind;
    empty.name = t->name;
    doc.timeline.add_track(std::move(empty));
  }
  doc.timeline.set_main_lane(project.timeline.main_lane());
  for (const ClipboardEntry& e : board.entries) {
    models::Clip clip = e.clip;
    // Turns the offset back into an absolute start: base 10 and offset 30 give 40. The board must
    // have been collected from this same project, since its ticks are labelled with the project's
    // rate.
    clip.timeline.start = RationalTime{board.base_tick + e.offset, project.timeline.frame_rate};
    if (auto placed = doc.timeline.place_clip(e.track, std::move(clip)); !placed) {
      return std::unexpected(placed.error().message());
    }
  }
  auto text = models::persist::project_to_string(doc);
  if (!text) return std::unexpected(text.error().message);
  return std::move(*text);
}

std::expected<Clipboard, std::string> clipboard_from_document(std::string_view text, models::Rational rate) {
  auto doc = models::persist::project_from_string(text);
  if (!doc) return std::unexpected("the copied clips could not be read (" + doc.error().message() + ")");
  // The rate is changed on the whole timeline before anything is collected, so base_tick, offsets
  // and durations all come out in ticks of `rate` and need no conversion later.
  if (doc->timeline.frame_rate != rate) {
    if (auto moved = models::change_frame_rate(doc->timeline, rate); !moved) {
      return std::unexpected("the copied clips do not fit this project's frame rate (" + moved.error().message() +
                             ")");
    }
  }
  // Each clip in the document counts as copied. Listing them track by track settles the order of
  // clips that start together.
  std::vector<ClipId> ids;
  for (const TrackId id : doc->timeline.order) {
    if (const models::Track* t = doc->timeline.track(id)) {
      for (const models::Clip* clip : t->clips_sorted()) ids.push_back(clip->id);
    }
  }
  auto board = collect_from(*doc, ids);
  // A document that reads well but has no clips is an error here, which keeps the rule that a
  // Clipboard is not empty.
  if (!board) return std::unexpected(std::string("the clipboard holds no clips"));
  return std::move(*board);
}

std::optional<engine::FootageFormat> pasted_footage_format(const models::Project& project, std::string_view text) {
  // Tested before the text is parsed, so a project that already has pictures skips the extra read.
  // The text is parsed here separately from clipboard_from_document because the format found
  // decides the rate which that call needs.
  if (engine::holds_video(project)) return std::nullopt;
  const auto doc = models::persist::project_from_string(text);
  if (!doc) return std::nullopt;  // said when the clips are read
  const models::MediaSource* first = engine::first_video(*doc);
  return first != nullptr ? engine::first_video_format(project, *first) : std::nullopt;
}

// Adds the copies as one block, all moved right by the same shift so that their spacing stays. An
// error can leave some copies already added, so the caller must hold a history group open and roll
// it back.
std::expected<void, std::string> place_clipboard_block(engine::Engine& engine,
                                                       const std::vector<Placement>& placements) {
  const models::Project& p = engine.project();
  struct Span {
    TrackId track;
    std::int64_t start;
    std::int64_t length;
  };
  std::vector<Span> spans;
  for (const Placement& pl : placements) {
    // A copy of no length is treated as one tick long, so that it still takes up room in the
    // overlap test.
    spans.push_back({pl.track, pl.start, std::max<std::int64_t>(pl.entry->duration, 1)});
  }
  // The smallest shift that fits is either 0 or one that brings the start of a copy to the end of
  // an existing clip, so these are the only values worth trying. Ends at or before a copy's start
  // would mean no move or a move left and are left out.
  std::vector<std::int64_t> candidates{0};
  for (const Span& s : spans) {
    const models::Track* t = p.timeline.track(s.track);
    if (t == nullptr) continue;
    for (const auto& [id, clip] : t->clips) {
      const std::int64_t d = clip.timeline.end_value() - s.start;
      if (d > 0) candidates.push_back(d);
    }
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::int64_t shift = 0;
  // Candidates go from small to large and the first fit wins. With a copy at 10 to 20 and a clip
  // at 5 to 25, the candidates are 0 and 15: 0 overlaps, 15 puts the copy at 25 to 35. The largest
  // candidate clears each clip on the tracks involved, so a fit is found unless a track is
  // missing, which leaves the shift at 0.
  for (std::int64_t d : candidates) {
    bool fits = true;
    for (const Span& s : spans) {
      const models::Track* t = p.timeline.track(s.track);
      if (t == nullptr) {
        fits = false;
        break;
      }
      const std::int64_t a = s.start + d;
      const std::int64_t b = a + s.length;
      for (const auto& [id, clip] : t->clips) {
        // Both comparisons are strict, so a copy may start on the very tick where a clip ends.
        if (clip.timeline.start.value < b && clip.timeline.end_value() > a) {
          fits = false;
          break;
        }
      }
      if (!fits) break;
    }
    if (fits) {
      shift = d;
      break;
    }
  }
  // Pairs the link number of the copied clip with the new clip's id, so that copies can be linked
  // among themselves instead of with the clips they were copied from.
  std::vector<std::pair<std::uint64_t, ClipId>> linked;
  for (const Placement& pl : placements) {
    auto added = add_clip_copy(engine, pl.track, pl.entry->clip, pl.start + shift);
    if (!added) return std::unexpected(added.error());
    if (pl.entry->clip.link) linked.emplace_back(*pl.entry->clip.link, *added);
  }
  std::vector<std::uint64_t> groups;
  for (const auto& [group, id] : linked) {
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  for (std::uint64_t group : groups) {
    std::vector<ClipId> ids;
    for (const auto& [g, id] : linked) {
      if (g == group) ids.push_back(id);
    }
    // A copy whose partners were not copied with it has nothing to be linked to.
    if (ids.size() < 2) continue;
    if (auto r = apply_action(engine, engine::act::LinkClips{std::move(ids)}); !r) return r;
  }
  return {};
}

// Finds the one entry bound for `lane`, provided that all the others are its link partners. Two
// entries for the lane, none, or an unrelated clip give nullopt, and handle_paste then places the
// board as a block.
std::optional<std::size_t> lane_entry_with_partners(const Clipboard& board,
                                                    const std::map<TrackId, TrackId>& targets,
                                                    TrackId lane) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < board.entries.size(); ++i) {
    const auto target = targets.find(board.entries[i].track);
    if (target == targets.end() || target->second != lane) continue;
    if (found) return std::nullopt;
    found = i;
  }
  if (!found) return std::nullopt;
  const std::optional<std::uint64_t>& group = board.entries[*found].clip.link;
  for (std::size_t i = 0; i < board.entries.size(); ++i) {
    // `!group` is tested first because two absent links compare equal, which would let unlinked
    // clips pass as partners. A picture with link 7 and a sound with link 7 pass; adding a title
    // without a link makes the result nullopt. A single unlinked clip passes, having no others to
    // compare.
    if (i != *found && (!group || board.entries[i].clip.link != group)) return std::nullopt;
  }
  return found;
}

// Makes room on the lane, adds the picture there, then adds its partners around it and links them
// all. An error may leave the lane already moved, so this must run inside the caller's history
// group. `targets` must cover the track of each entry, as at() throws on a missing one.
std::expected<ClipId, std::string> insert_on_main_lane(engine::Engine& engine, TrackId lane,
                                                       std::int64_t point, const Clipboard& board,
                                                       std::size_t picture,
                                                       const std::map<TrackId, TrackId>& targets) {
  const ClipboardEntry& lead = board.entries[picture];
  // The lane is opened by the picture's length before the copy goes in, at least one tick even for
  // a clip of no length.
  if (auto r = ripple_lane_with_text(engine, lane, point, std::max<std::int64_t>(lead.duration, 1));
      !r) {
    return std::unexpected(r.error());
  }
  auto copy = add_clip_copy(engine, lane, lead.clip, point);
  if (!copy) return copy;
  const models::Rational rate = engine.project().timeline.frame_rate;
  std::vector<ClipId> linked{*copy};
  for (std::size_t i = 0; i < board.entries.size(); ++i) {
    if (i == picture) continue;
    const ClipboardEntry& e = board.entries[i];
    // Where it stood against the picture: a sound that leads it (a J-cut)
    // still leads the copy.
    const std::int64_t start = point + e.offset - lead.offset;
    // With the picture at offset 10 and its sound at offset 4, a point of 200 puts the sound at
    // 194. A point of 3 would put it at -3, and the whole paste is refused rather than the sound
    // moved out of step with its picture.
    if (start < 0)
      return std::unexpected(
          std::string("the linked copy would start before the timeline's start"));
    const models::TimeRange span{RationalTime{start, rate},
                                 RationalTime{std::max<std::int64_t>(e.duration, 1), rate}};
    // The partner goes to the track that landing_track returns for this span, which need not be
    // the one `targets` names, so the add below must use `track`.
    auto track = landing_track(engine, targets.at(e.track), span);
    if (!track) return std::unexpected(track.error());
    auto added = add_clip_copy(engine, *track, e.clip, start);
    if (!added) return added;
    linked.push_back(*added);
  }
  if (linked.size() > 1) {
    if (auto r = apply_action(engine, engine::act::LinkClips{std::move(linked)}); !r)
      return std::unexpected(r.error());
  }
  return copy;
}

// Gives each source track in `entries` a new track and records it in `targets`. The list is taken
// by value, so sorting it leaves the caller's order alone.
std::expected<void, std::string> new_tracks_for(engine::Engine& engine,
                                                std::vector<const ClipboardEntry*> entries,
                                                std::map<TrackId, TrackId>& targets) {
  // New tracks come in the order of their places, where tracks added one
  // by one go: sound below the last sound track, the rest on top. So each is
  // named as its place says (A2 below A1, V3 above V2).
  std::ranges::stable_sort(entries, {}, &ClipboardEntry::kind_place);
  for (const ClipboardEntry* entry : entries) {
    const ClipboardEntry& e = *entry;
    // Several copies from one source track appear here as separate entries. The first makes the
    // track and the others find it in `targets`, so they stay together.
    if (targets.contains(e.track)) continue;
    // Read anew on each turn, because each track made lengthens the order.
    const auto below_all = static_cast<std::int64_t>(engine.project().timeline.order.size());
    auto made = create_track(engine, e.track_kind,
                             e.track_kind == models::TrackKind::Audio ? below_all : 0);
    if (!made) return std::unexpected(made.error());
    targets[e.track] = *made;
  }
  return {};
}

// Picks the cut nearest to the playhead: the start of a clip or the end of the lane. With clips at
// 0 to 50 and 50 to 120, a playhead at 70 gives 50 and one at 100 gives 120.
std::int64_t magnetic_paste_point(const models::Track& lane, std::int64_t playhead) {
  const std::vector<const models::Clip*> clips = lane.clips_sorted();
  // A lane saved with the magnet off may open with a gap: a playhead there
  // takes the copy where it stands, and the gap stays before it.
  if (!clips.empty() && playhead < clips.front()->timeline.start.value) return playhead;
  std::optional<std::int64_t> point;
  for (const models::Clip* clip : clips) {
    const std::int64_t s = clip->timeline.start.value;
    // The strict comparison keeps the earlier cut on a tie: between starts 0 and 50, a playhead at
    // 25 gives 0.
    if (!point || std::llabs(s - playhead) < std::llabs(*point - playhead)) point = s;
  }
  const std::int64_t end = lane.end();
  // On an empty lane no start was found, so the end is taken whatever its distance, and `point`
  // has a value when it is read below.
  if (!point || std::llabs(end - playhead) < std::llabs(*point - playhead)) point = end;
  return *point;
}

namespace {

// The pool items the clips show, found in this project's pool by their file
// or added to it (inside the paste's undo step), and the copies pointed at
// them; the error names the file that could not be added.
std::expected<void, std::string> bring_media(engine::Engine& engine, Clipboard& clipboard, const WorkerContext& ctx) {
  // Maps ids of the copying project's pool to ids of this one. An item absent from the map has no
  // counterpart here.
  std::map<models::MediaId, models::MediaId> ids;
  std::set<models::MediaId> shown;
  for (const ClipboardEntry& e : clipboard.entries)
    if (const auto* m = e.clip.content.media()) shown.insert(m->media);
  for (const auto& [copied, media] : clipboard.media) {
    // The file path decides, since media ids of two projects are not comparable. Angles are looked
    // up as well, before the `shown` test, because the multicam check below needs to know their
    // ids here.
    if (const auto here = engine.project().media_by_path(media.path)) {
      ids[copied] = *here;
      continue;
    }
    if (!shown.contains(copied)) continue;  // an angle no pasted clip shows
    // The outcome is kept because it holds the id given to the new item. A failed action and a
    // success without an Imported outcome both leave `imported` null and end in the same error.
    auto out = engine.apply(engine::act::Project{engine::act::Import{media.path.string()}});
    const auto* imported = out ? out->get_if<engine::Outcome::Imported>() : nullptr;
    if (imported == nullptr) {
      return std::unexpected(fmt::format("the file \"{}\" the clips show cannot be added here ({})",
                                         media.path.string(), out ? "not a media file" : out.error().message()));
    }
    wlog()->info("pasted clips brought media media={} path={}", imported->media.value, media.path.string());
    if (const models::MediaSource* added = engine.project().media(imported->media)) announce_read_media(ctx, *added);
    ids[copied] = imported->media;
  }
  for (ClipboardEntry& e : clipboard.entries) {
    // Each clip is looked up once, after the map is complete. With 3 mapped to 5 and 5 to 9, a
    // clip of 3 ends at 5 and is not carried on to 9.
    if (auto* m = e.clip.content.media(); m != nullptr && ids.contains(m->media)) m->media = ids[m->media];
    // A multicam piece stays one only where its angles are this project's own
    // items (a paste into the project it came from); elsewhere its angles
    // would name another pool's items, and a project saved with them could
    // not be opened again: it becomes a plain clip of the angle it shows.
    if (e.clip.multicam) {
      // An angle counts as own when its id maps to itself: 4 to 4 keeps the multicam, while 4 to
      // 9, or an angle with no counterpart, removes it.
      const bool own = std::ranges::all_of(e.clip.multicam->angles, [&](const models::MulticamAngle& angle) {
        const auto found = ids.find(angle.media);
        return found != ids.end() && found->second == angle.media;
      });
      if (!own) e.clip.multicam.reset();
    }
  }
  return {};
}

// The track of `kind` at `place` among those of its kind.
std::optional<TrackId> track_at_place(const models::Project& p, models::TrackKind kind, std::size_t place) {
  const std::vector<TrackId> same_kind = kind_place_order(p.timeline, kind);
  // A place beyond the last track of the kind gives none, which sends the copy to a new track.
  return place < same_kind.size() ? std::optional(same_kind[place]) : std::nullopt;
}

}  // namespace

// Runs the paste as one undo step: format, media, tracks, then the clips, each stage relying on
// the one before. Each failure rolls the whole group back, a new format and imported media
// included, before it is refused. The clipboard is taken by value because bring_media rewrites its
// clips.
void handle_paste(engine::Engine& engine, Clipboard clipboard, std::int64_t tick, bool magnet,
                  const std::optional<engine::FootageFormat>& format, WorkerContext& ctx) {
  engine.begin_history_group();
  if (format) {
    // The old rate must be read before SetCanvas replaces it. Just the tick needs converting, as
    // the caller has already read the clips at format->rate: tick 50 at 25 frames a second becomes
    // 100 at 50.
    const models::Rational from = engine.project().timeline.frame_rate;
    if (auto r = apply_action(engine, engine::act::SetCanvas{format->canvas, format->rate}); !r) {
      wlog()->error("paste failed taking the format of the pasted pictures: {}", r.error());
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "paste", r.error());
      return;
    }
    tick = models::rescale_ticks(tick, from, format->rate);
  }
  if (auto brought = bring_media(engine, clipboard, ctx); !brought) {
    wlog()->error("paste failed: {}", brought.error());
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "paste", brought.error());
    return;
  }
  std::map<TrackId, TrackId> targets;
  std::vector<const ClipboardEntry*> homeless;
  for (const ClipboardEntry& e : clipboard.entries) {
    if (targets.contains(e.track)) continue;
    // The copied clip's own track when this project has it, else the track
    // at the same place among those of its kind (another project's), else a
    // new one. A locked track takes no clip: its copies go to a new track,
    // as a drop on it does, and a locked main lane is not rippled.
    if (const models::Track* own = engine.project().timeline.track(e.track);
        own != nullptr && own->kind == e.track_kind) {
      if (!own->locked)
        targets[e.track] = e.track;
      else
        homeless.push_back(&e);
      continue;
    }
    if (const auto same_place = track_at_place(engine.project(), e.track_kind, e.kind_place);
        same_place && !track_locked(engine.project(), *same_place)) {
      targets[e.track] = *same_place;
      continue;
    }
    homeless.push_back(&e);
  }
  if (auto made = new_tracks_for(engine, std::move(homeless), targets); !made) {
    wlog()->error("paste failed creating a track: {}", made.error());
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "paste", made.error());
    return;
  }
  // A paste can't begin before the timeline does, so a negative tick counts as 0.
  const std::int64_t want = std::max<std::int64_t>(tick, 0);
  const auto lane = main_lane(engine.project());
  // The ripple insert needs the magnet on, a main lane, and a board that is one lane clip with its
  // partners. Anything else is placed as a block without moving existing clips.
  const std::optional<std::size_t> picture =
      magnet && lane ? lane_entry_with_partners(clipboard, targets, *lane) : std::nullopt;
  if (picture) {
    const std::int64_t point = magnetic_paste_point(*engine.project().timeline.track(*lane), want);
    auto copy = insert_on_main_lane(engine, *lane, point, clipboard, *picture, targets);
    if (!copy) {
      wlog()->error("paste failed: {} track={} start_tick={}", copy.error(), lane->value, point);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "paste", copy.error());
      return;
    }
    engine.end_history_group();
    // The others are all link partners of the picture, as lane_entry_with_partners made sure, so
    // the count less one is the number linked.
    wlog()->info("ripple-pasted clip clip_id={} track={} start_tick={} linked={}", copy->value,
                 lane->value, point, clipboard.entries.size() - 1);
    publish_projection(engine, ctx.sink);
    return;
  }
  std::vector<Placement> placements;
  // Offsets are added to the wanted tick, so copies at offsets 0 and 30 pasted at 100 ask for 100
  // and 130. The placements point into `clipboard`, which must not change until they are used.
  for (const ClipboardEntry& e : clipboard.entries) placements.push_back({&e, targets[e.track], want + e.offset});
  if (auto r = place_clipboard_block(engine, placements); !r) {
    wlog()->error("paste failed: {} tick={}", r.error(), tick);
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "paste", r.error());
    return;
  }
  engine.end_history_group();
  wlog()->info("pasted clipboard block count={} tick={}", placements.size(), tick);
  publish_projection(engine, ctx.sink);
}

void handle_copy(engine::Engine& engine, const cmd::Copy& c, bool linkage,
                 std::optional<std::string>& clipboard, WorkerContext& ctx) {
  const auto board =
      collect_clipboard(engine, linkage ? with_locked_partners(engine, c.clips) : c.clips);
  // With nothing to copy the previous clipboard stays as it was, and so it does when the document
  // can't be made below.
  if (!board) return;
  auto document = clipboard_document(engine.project(), *board);
  if (!document) {
    wlog()->error("copy failed: {}", document.error());
    refuse_edit(engine, ctx.sink, "copy the clips", document.error());
    return;
  }
  wlog()->info("copied clips to clipboard count={} media={}", board->entries.size(), board->media.size());
  // The worker keeps its own copy of the text before the original is moved into the publish; the
  // two lines can't be swapped.
  clipboard = *document;
  publish_copied_clips(ctx.sink, std::move(*document));
}

void handle_paste_command(engine::Engine& engine, const cmd::Paste& c, WorkerState& state, WorkerContext& ctx) {
  // A document sent with the command takes precedence over what this worker copied last.
  const std::optional<std::string>& document = c.document ? c.document : state.clipboard;
  if (!document) {
    wlog()->info("paste ignored: clipboard empty");
    return;
  }
  // The format comes first because it sets the rate at which the clips are read. Nothing in the
  // project changes until handle_paste, which gets the same format and applies it within its undo
  // step.
  const auto format = pasted_footage_format(engine.project(), *document);
  auto board = clipboard_from_document(*document, format ? format->rate : engine.project().timeline.frame_rate);
  if (!board) {
    wlog()->error("paste failed: {}", board.error());
    refuse_edit(engine, ctx.sink, "paste", board.error());
    return;
  }
  // handle_paste reports no result, so the ids present beforehand are what the new clips are told
  // from.
  const std::set<ClipId> before = timeline_clip_ids(engine.project());
  handle_paste(engine, std::move(*board), c.tick, state.magnet, format, ctx);
  // The copies become the selection, alone, as a duplicate's do, so that the
  // Delete or nudge that follows acts on them; a refused paste adds none and
  // leaves the selection as it was.
  select_pieces(ctx.sink, clips_added_since(engine.project(), before));
}

}  // namespace tarvane::workers
