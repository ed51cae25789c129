// Copy, paste and the placement of a block of clip copies.

#include "workers/clipboard.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;
using models::TrackId;

std::optional<Clipboard> collect_clipboard(const engine::Engine& engine, const std::vector<std::string>& clips) {
  const models::Project& p = engine.project();
  struct Found {
    ClipboardEntry entry;
    std::int64_t start;
  };
  std::vector<Found> found;
  for (const std::string& text : clips) {
    const auto id = parse_id(text);
    if (!id) continue;
    const auto track_id = p.timeline.contains_clip(ClipId{*id});
    if (!track_id) continue;
    const models::Track* track = p.timeline.track(*track_id);
    const models::Clip* clip = p.clip(ClipId{*id});
    if (track == nullptr || clip == nullptr) continue;
    found.push_back({{*clip, *track_id, clip->timeline.duration.value, 0, track->kind}, clip->timeline.start.value});
  }
  if (found.empty()) return std::nullopt;
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.start < b.start; });
  Clipboard board;
  board.base_tick = found.front().start;
  for (Found& f : found) {
    f.entry.offset = f.start - board.base_tick;
    board.entries.push_back(std::move(f.entry));
  }
  return board;
}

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
    spans.push_back({pl.track, pl.start, std::max<std::int64_t>(pl.entry->duration, 1)});
  }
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
    if (ids.size() < 2) continue;
    if (auto r = apply_action(engine, engine::act::LinkClips{std::move(ids)}); !r) return r;
  }
  return {};
}

std::int64_t magnetic_paste_point(const models::Track& lane, std::int64_t playhead) {
  const std::vector<const models::Clip*> clips = lane.clips_sorted();
  // A lane saved with the magnet off may open with a gap: a playhead there
  // takes the copy where it stands, and the gap stays before it.
  if (!clips.empty() && playhead < clips.front()->timeline.start.value) return playhead;
  std::optional<std::int64_t> point;
  for (const models::Clip* clip : clips) {
    const std::int64_t s = clip->timeline.start.value;
    if (!point || std::llabs(s - playhead) < std::llabs(*point - playhead)) point = s;
  }
  const std::int64_t end = lane.end();
  if (!point || std::llabs(end - playhead) < std::llabs(*point - playhead)) point = end;
  return *point;
}

void handle_paste(engine::Engine& engine, const Clipboard& clipboard, std::int64_t tick, bool magnet,
                  WorkerContext& ctx) {
  engine.begin_history_group();
  std::map<TrackId, TrackId> targets;
  for (const ClipboardEntry& e : clipboard.entries) {
    if (targets.contains(e.track)) continue;
    if (engine.project().timeline.track(e.track) != nullptr) {
      targets[e.track] = e.track;
      continue;
    }
    auto made = create_track(engine, e.track_kind, 0);
    if (!made) {
      wlog()->error("paste failed creating {} track: {}", kind_name(e.track_kind), made.error());
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "paste", made.error());
      return;
    }
    targets[e.track] = *made;
  }
  const std::int64_t want = std::max<std::int64_t>(tick, 0);
  const auto lane = main_lane(engine.project());
  const models::Rational rate = engine.project().timeline.frame_rate;
  if (clipboard.entries.size() == 1 && magnet && lane && targets[clipboard.entries.front().track] == *lane) {
    const ClipboardEntry& e = clipboard.entries.front();
    const models::Track* track = engine.project().timeline.track(*lane);
    const std::int64_t point = magnetic_paste_point(*track, want);
    const std::int64_t length = std::max<std::int64_t>(e.duration, 1);
    std::expected<ClipId, std::string> copy = std::unexpected(std::string{});
    if (auto r = apply_action(engine,
                              engine::act::ShiftClips{*lane, RationalTime{point, rate}, RationalTime{length, rate}});
        r) {
      copy = add_clip_copy(engine, *lane, e.clip, point);
    } else {
      copy = std::unexpected(r.error());
    }
    if (!copy) {
      wlog()->error("paste failed: {} track={} start_tick={}", copy.error(), lane->value, point);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "paste", copy.error());
      return;
    }
    engine.end_history_group();
    wlog()->info("ripple-pasted clip clip_id={} track={} start_tick={}", copy->value, lane->value, point);
    publish_projection(engine, ctx.sink);
    return;
  }
  std::vector<Placement> placements;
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

}  // namespace tarvane::workers
