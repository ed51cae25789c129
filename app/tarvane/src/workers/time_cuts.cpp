// Cuts by time from the window: spans of a clip's own time taken out and the
// gaps closed, its linked clips cut alike, as one undo step
// (engine::act::CutSpans), and the pauses found in clips' sound cut so.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tarvane/engine/clip_pauses.hpp"
#include "tarvane/engine/cut_spans.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {
namespace {

using models::ClipId;
using models::RationalTime;
using models::TickSpan;

// Cuts `spans` out of `clip` and, with `linkage`, out of its linked clips,
// as one step (engine::act::CutSpans): the ticks taken out (with the links on,
// a time several clips give counts once, as it goes once), or the engine's
// text.
std::expected<std::int64_t, std::string> cut_spans(engine::Engine& engine, std::vector<engine::act::ClipSpans> cuts,
                                                   bool linkage) {
  std::vector<TickSpan> times;
  for (const engine::act::ClipSpans& cut : cuts) {
    const models::Clip* c = engine.project().clip(cut.clip);
    if (c == nullptr) return std::unexpected("the clip is not on the timeline");
    auto own = engine::tidy_spans(cut.spans, c->timeline.start.value, c->timeline.end_value());
    times.insert(times.end(), own.begin(), own.end());
  }
  if (linkage) times = engine::tidy_spans(std::move(times), INT64_MIN, INT64_MAX);
  std::int64_t removed = 0;
  for (const TickSpan& s : times) removed += s.end - s.start;
  if (removed == 0) return 0;
  if (auto r = apply_action(engine, engine::act::CutSpans{std::move(cuts), linkage}); !r)
    return std::unexpected(r.error());
  return removed;
}

// A clip a cut may leave in pieces: where it lay and what of its file it played.
struct CutClip {
  models::TrackId track;
  models::MediaId media;
  std::int64_t start = 0;  // timeline ticks
  std::int64_t end = 0;
  models::TimeRange source;
};

std::vector<CutClip> before_cut(const models::Project& project, const std::vector<ClipId>& clips) {
  std::vector<CutClip> out;
  for (const ClipId id : clips) {
    const models::Clip* clip = project.clip(id);
    const auto track = project.timeline.track_of_clip(id);
    const auto* media = clip != nullptr ? clip->content.media() : nullptr;
    if (media == nullptr || !track) continue;
    out.push_back({*track, media->media, clip->timeline.start.value, clip->timeline.end_value(),
                   media->source});
  }
  return out;
}

// The part of its file a clip plays, in seconds: a cut may keep its pieces
// at another rate than the clip's.
std::pair<double, double> source_seconds(const models::TimeRange& source) {
  return {models::ticks_to_seconds(source.start.value, source.start.rate),
          models::ticks_to_seconds(source.end_value(), source.start.rate)};
}

// What is left of `cut` after it: the clips of each one's track that play
// its file within what it played, where it lay, in timeline order.
post::SelectPieces pieces_of(const models::Project& project, const std::vector<CutClip>& cut) {
  constexpr double kTick = 1e-6;
  post::SelectPieces out;
  std::set<models::TrackId> walked;
  for (const CutClip& first : cut) {
    // Each track once, its clips sorted once, against the cut clips on it.
    if (!walked.insert(first.track).second) continue;
    const models::Track* track = project.timeline.track(first.track);
    if (track == nullptr) continue;
    for (const models::Clip* clip : track->clips_sorted()) {
      const auto* media = clip->content.media();
      if (media == nullptr) continue;
      const auto [start, end] = source_seconds(media->source);
      const std::int64_t at = clip->timeline.start.value;
      const bool piece = std::ranges::any_of(cut, [&](const CutClip& c) {
        const auto [from, to] = source_seconds(c.source);
        return c.track == first.track && c.media == media->media && at >= c.start && at < c.end &&
               start >= from - kTick && end <= to + kTick;
      });
      if (piece) {
        out.clips.push_back(clip->id);
        out.tracks.push_back(first.track);
      }
    }
  }
  return out;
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
  auto cut = cut_spans(engine, {{ClipId{*id}, std::move(spans)}}, linkage);
  if (!cut) {
    refuse_edit(engine, ctx.sink, "cut the clip", cut.error());
    return;
  }
  wlog()->info("removed ranges clip_id={} ticks={}", *id, *cut);
  publish_projection(engine, ctx.sink);
}

void handle_remove_clip_spans(engine::Engine& engine, const cmd::RemoveClipSpans& c, bool linkage,
                              WorkerContext& ctx) {
  std::vector<engine::act::ClipSpans> cuts;
  for (const cmd::ClipSpan& s : c.spans) {
    const auto id = parse_id(s.clip);
    const models::Clip* clip = id ? engine.project().clip(ClipId{*id}) : nullptr;
    if (clip == nullptr) {
      wlog()->error("remove-clip-spans ignored: no clip {}", s.clip);
      return;
    }
    auto held = std::ranges::find_if(cuts, [&](const engine::act::ClipSpans& cut) { return cut.clip == clip->id; });
    if (held == cuts.end()) held = cuts.insert(cuts.end(), engine::act::ClipSpans{clip->id, {}});
    held->spans.push_back({s.start_tick, s.end_tick});
  }
  const std::size_t clips = cuts.size();
  std::vector<ClipId> reselect;
  for (const std::string& text : c.reselect) {
    if (const auto id = parse_id(text)) reselect.push_back(ClipId{*id});
  }
  const std::vector<CutClip> cut = before_cut(engine.project(), reselect);
  auto removed = cut_spans(engine, std::move(cuts), linkage);
  if (!removed) {
    refuse_edit(engine, ctx.sink, "cut the words", removed.error());
    return;
  }
  wlog()->info("removed clip spans clips={} ticks={}", clips, *removed);
  publish_projection(engine, ctx.sink);
  select_pieces(ctx.sink, pieces_of(engine.project(), cut));
}

void handle_remove_pauses(engine::Engine& engine, const cmd::RemovePauses& c, bool linkage, WorkerContext& ctx) {
  std::vector<ClipId> asked;
  for (const std::string& text : c.clips) {
    if (const auto id = parse_id(text)) asked.push_back(ClipId{*id});
  }
  const engine::PauseCut rule{std::llround(std::max(0.0, c.min_pause_s) * 1e6),
                              std::llround(std::max(0.0, c.margin_s) * 1e6)};
  // With the links on a pause goes out of every track, so it is a time when
  // none of the clips is heard; with them off each clip loses its own.
  auto found = engine::pause_cuts(
      engine.project(), engine::pause_sound_clips(engine.project(), asked), rule, linkage);
  if (!found) {
    refuse_edit(engine, ctx.sink, "remove the pauses", found.error().message());
    return;
  }
  // Clips that each pause, but never together: what to select says why.
  const bool several = linkage && found->listened > 1 && found->own_pause;
  std::vector<engine::act::ClipSpans> cuts = std::move(found->cuts);
  std::vector<models::TickSpan> every;
  for (const engine::act::ClipSpans& c : cuts)
    every.insert(every.end(), c.spans.begin(), c.spans.end());
  const auto count =
      static_cast<std::int64_t>(engine::tidy_spans(std::move(every), INT64_MIN, INT64_MAX).size());
  std::int64_t removed = 0;
  const std::vector<CutClip> cut = before_cut(engine.project(), asked);
  if (!cuts.empty()) {
    auto done = cut_spans(engine, std::move(cuts), linkage);
    if (!done) {
      refuse_edit(engine, ctx.sink, "remove the pauses", done.error());
      return;
    }
    removed = *done;
  }
  const double seconds = seconds_of(removed, engine.project().timeline.frame_rate);
  wlog()->info("removed pauses count={} seconds={:.3f}", count, seconds);
  publish_projection(engine, ctx.sink);
  if (removed > 0) select_pieces(ctx.sink, pieces_of(engine.project(), cut));
  publish_session_notice(
      ctx.sink, "Remove pauses",
      count == 0 && several
          ? fmt::format("No pause longer than {} was found in which all the selected clips are "
                        "quiet. Music or a steady hum under the speech leaves none: select "
                        "only the clips of speech, or lock the track of the music.",
                        seconds_text(c.min_pause_s))
      : count == 0 ? fmt::format("No pause longer than {} was found.", seconds_text(c.min_pause_s))
                   : fmt::format("Removed {} {}, {} in all.", count,
                                 count == 1 ? "pause" : "pauses", seconds_text(seconds)));
}

}  // namespace tarvane::workers
