// Cuts by time: spans of a clip's own time taken out and the gaps closed,
// its linked clips cut alike, as one undo step.
//
//   before  V1 |aaaa[cut]bbbb|cccc|      A1 |aaaa[cut]bbbb|
//   after   V1 |aaaabbbb|cccc|           A1 |aaaabbbb|
//
// Each span is split out of every clip of the link group that covers it and
// ripple-deleted, latest span first, so the spans before it keep their
// place. The pieces after a cut are linked to each other.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tarvane/engine/clip_pauses.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {
namespace {

using models::ClipId;
using models::RationalTime;
using models::TickSpan;

// Merged, inside [first, end), latest first.
std::vector<TickSpan> tidy(std::vector<TickSpan> spans, std::int64_t first, std::int64_t end) {
  for (TickSpan& s : spans) {
    s.start = std::clamp(s.start, first, end);
    s.end = std::clamp(s.end, first, end);
  }
  std::erase_if(spans, [](const TickSpan& s) { return s.end <= s.start; });
  std::sort(spans.begin(), spans.end(), [](const TickSpan& a, const TickSpan& b) { return a.start < b.start; });
  std::vector<TickSpan> merged;
  for (const TickSpan& s : spans) {
    if (!merged.empty() && s.start <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, s.end);
    } else {
      merged.push_back(s);
    }
  }
  std::reverse(merged.begin(), merged.end());
  return merged;
}

// Cuts `spans` out of `clip` and, with `linkage`, out of its linked clips,
// inside the open history group. The error is the engine's text.
std::expected<std::int64_t, std::string> cut_spans(engine::Engine& engine, ClipId clip, std::vector<TickSpan> spans,
                                                   bool linkage) {
  const models::Clip* c = engine.project().clip(clip);
  if (c == nullptr) return std::unexpected("the clip is not on the timeline");
  const models::Rational rate = engine.project().timeline.frame_rate;
  const std::vector<ClipId> members = linkage ? link_group(engine, clip) : std::vector<ClipId>{clip};
  std::int64_t removed = 0;
  for (const TickSpan& span : tidy(std::move(spans), c->timeline.start.value, c->timeline.end_value())) {
    std::vector<ClipId> tails;
    std::vector<ClipId> middles;
    for (const ClipId member : members) {
      const models::Clip* m = engine.project().clip(member);
      if (m == nullptr) continue;  // cut away whole by an earlier span
      const std::int64_t start = m->timeline.start.value;
      const std::int64_t end = m->timeline.end_value();
      if (span.end <= start || span.start >= end) continue;
      if (span.end < end) {
        auto out = engine.apply(engine::act::SplitClip{member, RationalTime{span.end, rate}});
        if (!out) return std::unexpected(out.error().message());
        if (const engine::Change* change = out->change()) tails.push_back(ClipId{change->id});
      }
      ClipId middle = member;
      if (span.start > start) {
        auto out = engine.apply(engine::act::SplitClip{member, RationalTime{span.start, rate}});
        if (!out) return std::unexpected(out.error().message());
        const engine::Change* change = out->change();
        if (change == nullptr) return std::unexpected("the split made no clip");
        middle = ClipId{change->id};
      }
      middles.push_back(middle);
    }
    // The pieces after the cut are one group, so the ripple below carries
    // them together.
    if (tails.size() > 1) {
      if (auto r = apply_action(engine, engine::act::LinkClips{tails}); !r) return std::unexpected(r.error());
    }
    // A ripple of the main lane moves the linked partners of the clips after
    // it: the piece there is ripple-deleted and its partners' pieces only
    // removed, as the ripple closes their gaps. Off the main lane each piece
    // closes the gap on its own track.
    const auto lane = main_lane(engine.project());
    const auto on_lane = std::ranges::find_if(middles, [&](ClipId m) {
      return lane && engine.project().timeline.contains_clip(m) == *lane;
    });
    if (on_lane != middles.end()) {
      for (const ClipId middle : middles) {
        if (middle == *on_lane) continue;
        if (auto r = apply_action(engine, engine::act::RemoveClip{middle}); !r) return std::unexpected(r.error());
      }
      if (auto r = apply_action(engine, engine::act::RippleDelete{*on_lane}); !r) return std::unexpected(r.error());
    } else {
      for (const ClipId middle : middles) {
        if (auto r = apply_action(engine, engine::act::RippleDelete{middle}); !r) return std::unexpected(r.error());
      }
    }
    removed += span.end - span.start;
  }
  return removed;
}

double seconds_of(std::int64_t ticks, models::Rational rate) {
  return rate.num > 0 ? static_cast<double>(ticks) * rate.den / rate.num : 0.0;
}

std::string seconds_text(double s) { return fmt::format("{:.1f} s", s); }

}  // namespace

void handle_remove_ranges(engine::Engine& engine, const cmd::RemoveRanges& c, bool linkage, WorkerContext& ctx) {
  const auto id = parse_id(c.clip);
  if (!id || engine.project().clip(ClipId{*id}) == nullptr) {
    wlog()->error("remove-ranges ignored: no clip {}", c.clip);
    return;
  }
  const models::Rational rate = engine.project().timeline.frame_rate;
  std::vector<TickSpan> spans;
  for (const auto& [start, end] : c.ranges) {
    if (!std::isfinite(start) || !std::isfinite(end)) continue;
    spans.push_back({std::llround(start * rate.num / rate.den), std::llround(end * rate.num / rate.den)});
  }
  engine.begin_history_group();
  auto cut = cut_spans(engine, ClipId{*id}, std::move(spans), linkage);
  if (!cut) {
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "cut the clip", cut.error());
    return;
  }
  engine.end_history_group();
  wlog()->info("removed ranges clip_id={} ticks={}", *id, *cut);
  publish_projection(engine, ctx.sink);
}

void handle_remove_clip_spans(engine::Engine& engine, const cmd::RemoveClipSpans& c, bool linkage,
                              WorkerContext& ctx) {
  // Latest clip first: a ripple moves only what lies after the cut, so the
  // spans of the clips before keep their place.
  struct Cut {
    ClipId clip;
    std::int64_t start;
    std::vector<TickSpan> spans;
  };
  std::vector<Cut> cuts;
  for (const cmd::ClipSpan& s : c.spans) {
    const auto id = parse_id(s.clip);
    const models::Clip* clip = id ? engine.project().clip(ClipId{*id}) : nullptr;
    if (clip == nullptr) {
      wlog()->error("remove-clip-spans ignored: no clip {}", s.clip);
      return;
    }
    auto held = std::ranges::find_if(cuts, [&](const Cut& cut) { return cut.clip == clip->id; });
    if (held == cuts.end()) held = cuts.insert(cuts.end(), Cut{clip->id, clip->timeline.start.value, {}});
    held->spans.push_back({s.start_tick, s.end_tick});
  }
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.start > b.start; });
  std::int64_t removed = 0;
  engine.begin_history_group();
  for (Cut& cut : cuts) {
    auto done = cut_spans(engine, cut.clip, std::move(cut.spans), linkage);
    if (!done) {
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "cut the words", done.error());
      return;
    }
    removed += *done;
  }
  engine.end_history_group();
  wlog()->info("removed clip spans clips={} ticks={}", cuts.size(), removed);
  publish_projection(engine, ctx.sink);
}

void handle_remove_pauses(engine::Engine& engine, const cmd::RemovePauses& c, bool linkage, WorkerContext& ctx) {
  const models::Project& p = engine.project();
  // One clip per link group, the one that plays its sound, latest first.
  struct Target {
    ClipId clip;
    std::int64_t start;
  };
  std::vector<Target> targets;
  std::set<std::uint64_t> groups;
  for (const std::string& text : c.clips) {
    const auto id = parse_id(text);
    const models::Clip* clip = id ? p.clip(ClipId{*id}) : nullptr;
    if (clip == nullptr || !clip->is_media()) continue;
    if (clip->link && !groups.insert(*clip->link).second) continue;
    ClipId sound = clip->id;
    if (clip->audio_detached) {
      for (const ClipId member : link_group(engine, clip->id)) {
        const auto track = p.timeline.contains_clip(member);
        const models::Track* t = track ? p.timeline.track(*track) : nullptr;
        if (t != nullptr && t->kind == models::TrackKind::Audio) sound = member;
      }
    }
    targets.push_back({sound, clip->timeline.start.value});
  }
  std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.start > b.start; });
  const engine::PauseCut rule{std::llround(std::max(0.0, c.min_pause_s) * 1e6),
                              std::llround(std::max(0.0, c.margin_s) * 1e6)};
  std::int64_t count = 0;
  std::int64_t removed = 0;
  engine.begin_history_group();
  for (const Target& t : targets) {
    auto spans = engine::clip_pause_spans(engine.project(), t.clip, rule);
    if (!spans) {
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "remove the pauses", spans.error().message());
      return;
    }
    count += static_cast<std::int64_t>(spans->size());
    auto cut = cut_spans(engine, t.clip, std::move(*spans), linkage);
    if (!cut) {
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "remove the pauses", cut.error());
      return;
    }
    removed += *cut;
  }
  engine.end_history_group();
  const double seconds = seconds_of(removed, engine.project().timeline.frame_rate);
  wlog()->info("removed pauses count={} seconds={:.3f}", count, seconds);
  publish_projection(engine, ctx.sink);
  publish_session_notice(
      ctx.sink, "Remove pauses",
      count == 0 ? fmt::format("No pause longer than {} was found.", seconds_text(c.min_pause_s))
                 : fmt::format("Removed {} {}, {} in all.", count, count == 1 ? "pause" : "pauses", seconds_text(seconds)));
}

}  // namespace tarvane::workers
