// Cuts by time and captions made in one step: each is a run of ordinary
// edits (splits, ripple deletes, links; a text track and text clips), the
// timeline as it was before them kept as the undo step.
//
//   before  V1 |aaaa[cut]bbbb|cccc|      A1 |aaaa[cut]bbbb|
//   after   V1 |aaaabbbb|cccc|           A1 |aaaabbbb|

#include "tarvane/engine/cut_spans.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "dispatch.hpp"
#include "handlers.hpp"
#include "tarvane/models/caption_placement.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine {

using models::ClipId;
using models::RationalTime;
using models::TickSpan;

std::vector<TickSpan> tidy_spans(std::vector<TickSpan> spans, std::int64_t first, std::int64_t end) {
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

std::vector<ClipId> link_group(const models::Project& p, ClipId clip) {
  const models::Clip* c = p.clip(clip);
  if (c == nullptr || !c->link) return {clip};
  std::vector<ClipId> out;
  for (models::TrackId id : p.timeline.order) {
    const models::Track* t = p.timeline.track(id);
    if (t == nullptr) continue;
    for (const models::Clip* other : t->clips_sorted()) {
      if (other->link == c->link) out.push_back(other->id);
    }
  }
  return out;
}

std::vector<ClipId> pause_sound_clips(const models::Project& p, std::span<const ClipId> clips) {
  struct Target {
    ClipId clip;
    std::int64_t start;
  };
  std::vector<Target> targets;
  std::set<std::uint64_t> groups;
  for (const ClipId id : clips) {
    const models::Clip* clip = p.clip(id);
    if (clip == nullptr || !clip->is_media()) continue;
    if (clip->link && !groups.insert(*clip->link).second) continue;
    if (std::ranges::any_of(targets, [&](const Target& t) { return t.clip == id; })) continue;
    ClipId sound = clip->id;
    if (clip->audio_detached) {
      for (const ClipId member : link_group(p, clip->id)) {
        const auto track = p.timeline.contains_clip(member);
        const models::Track* t = track ? p.timeline.track(*track) : nullptr;
        if (t != nullptr && t->kind == models::TrackKind::Audio) sound = member;
      }
    }
    targets.push_back({sound, clip->timeline.start.value});
  }
  std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.start > b.start; });
  std::vector<ClipId> out;
  out.reserve(targets.size());
  for (const Target& t : targets) out.push_back(t.clip);
  return out;
}

namespace action::edit {
namespace {

// One edit of the run; its own undo step is dropped, as the run's step puts
// the whole timeline back.
EngineResult<const Change*> run(EditContext& ctx, Action action, Outcome& kept) {
  auto applied = dispatch(std::move(action), ctx);
  if (!applied) return std::unexpected(applied.error());
  kept = std::move(applied->outcome);
  return kept.change();
}

EngineResult<void> cut_clip(EditContext& ctx, ClipId clip, std::vector<TickSpan> spans, bool linkage) {
  const models::Clip* c = ctx.project.clip(clip);
  if (c == nullptr) return std::unexpected(EngineError::model(models::ModelError::unknown_clip(clip)));
  const models::Rational rate = ctx.project.timeline.frame_rate;
  const std::vector<ClipId> members = linkage ? link_group(ctx.project, clip) : std::vector<ClipId>{clip};
  Outcome out{Outcome::Edited{}};
  for (const TickSpan& span : tidy_spans(std::move(spans), c->timeline.start.value, c->timeline.end_value())) {
    std::vector<ClipId> tails;
    std::vector<ClipId> middles;
    for (const ClipId member : members) {
      const models::Clip* m = ctx.project.clip(member);
      if (m == nullptr) continue;  // cut away whole by an earlier span
      const std::int64_t start = m->timeline.start.value;
      const std::int64_t end = m->timeline.end_value();
      if (span.end <= start || span.start >= end) continue;
      if (span.end < end) {
        auto change = run(ctx, act::SplitClip{member, RationalTime{span.end, rate}}, out);
        if (!change) return std::unexpected(change.error());
        if (*change != nullptr) tails.push_back(ClipId{(*change)->id});
      }
      ClipId middle = member;
      if (span.start > start) {
        auto change = run(ctx, act::SplitClip{member, RationalTime{span.start, rate}}, out);
        if (!change) return std::unexpected(change.error());
        if (*change == nullptr) return std::unexpected(EngineError::model(models::ModelError::invalid_time_range()));
        middle = ClipId{(*change)->id};
      }
      middles.push_back(middle);
    }
    // The pieces after the cut are one group, so the ripple below carries
    // them together.
    if (tails.size() > 1) {
      if (auto r = run(ctx, act::LinkClips{tails}, out); !r) return std::unexpected(r.error());
    }
    // A ripple of the main lane moves the linked partners of the clips after
    // it: the piece there is ripple-deleted and its partners' pieces only
    // removed, as the ripple closes their gaps. Off the main lane each piece
    // closes the gap on its own track.
    const auto lane = ctx.project.timeline.main_lane();
    const auto on_lane = std::ranges::find_if(
        middles, [&](ClipId m) { return lane && ctx.project.timeline.contains_clip(m) == *lane; });
    if (on_lane != middles.end()) {
      for (const ClipId middle : middles) {
        if (middle == *on_lane) continue;
        if (auto r = run(ctx, act::RemoveClip{middle}, out); !r) return std::unexpected(r.error());
      }
      if (auto r = run(ctx, act::RippleDelete{*on_lane}, out); !r) return std::unexpected(r.error());
    } else {
      for (const ClipId middle : middles) {
        if (auto r = run(ctx, act::RippleDelete{middle}, out); !r) return std::unexpected(r.error());
      }
    }
  }
  return {};
}

// Runs `edits` on the timeline; on a failure the timeline is put back as it
// was. The step puts it back on undo.
template <class F>
EngineResult<StepPtr> as_one_step(EditContext& ctx, F&& edits) {
  models::Timeline before = ctx.project.timeline;
  if (auto done = edits(); !done) {
    ctx.project.timeline = std::move(before);
    return std::unexpected(done.error());
  }
  return StepPtr(std::make_unique<TimelineStep>(std::move(before)));
}

}  // namespace

EngineResult<StepPtr> cut_spans(EditContext& ctx, const act::CutSpans& cut) {
  // Latest clip first: a ripple moves only what lies after the cut, so the
  // spans of the clips before keep their place.
  std::vector<act::ClipSpans> cuts = cut.cuts;
  for (const act::ClipSpans& c : cuts) {
    if (ctx.project.clip(c.clip) == nullptr)
      return std::unexpected(EngineError::model(models::ModelError::unknown_clip(c.clip)));
  }
  const auto start_of = [&](const act::ClipSpans& c) { return ctx.project.clip(c.clip)->timeline.start.value; };
  std::stable_sort(cuts.begin(), cuts.end(),
                   [&](const act::ClipSpans& a, const act::ClipSpans& b) { return start_of(a) > start_of(b); });
  return as_one_step(ctx, [&]() -> EngineResult<void> {
    for (act::ClipSpans& c : cuts) {
      // A clip cut away whole with an earlier one's link group has nothing left.
      if (ctx.project.clip(c.clip) == nullptr) continue;
      if (auto done = cut_clip(ctx, c.clip, std::move(c.spans), cut.linkage); !done) return done;
    }
    return {};
  });
}

EngineResult<Made> add_captions(EditContext& ctx, const act::AddCaptions& captions) {
  if (captions.captions.empty())
    return std::unexpected(EngineError::model(models::ModelError::invalid_time_range()));
  const models::CaptionPlacement placement = models::place_captions(ctx.project.timeline, captions.captions);
  const models::Rational rate = ctx.project.timeline.frame_rate;
  std::optional<Change> made;
  auto step = as_one_step(ctx, [&]() -> EngineResult<void> {
    Outcome out{Outcome::Edited{}};
    models::TrackId track;
    if (placement.track) {
      track = *placement.track;
    } else {
      auto change = run(ctx,
                        act::AddTrack{models::TrackKind::Text,
                                      ctx.project.timeline.new_track_name(models::TrackKind::Text), std::nullopt},
                        out);
      if (!change) return std::unexpected(change.error());
      if (*change == nullptr) return std::unexpected(EngineError::model(models::ModelError::invalid_time_range()));
      track = models::TrackId{(*change)->id};
      made = Change::created_track(track);
    }
    for (const models::CaptionClip& c : placement.clips) {
      auto change = run(ctx,
                        act::AddGenerated{track, models::Generator{models::Generator::Text{c.text, models::TextStyle{}}},
                                          models::TimeRange{{c.start, rate}, {c.duration, rate}}},
                        out);
      if (!change) return std::unexpected(change.error());
      if (!made && *change != nullptr) made = Change::created(ClipId{(*change)->id});
    }
    return {};
  });
  if (!step) return std::unexpected(step.error());
  return Made{made.value_or(Change::updated_track(*placement.track)), std::move(*step)};
}

}  // namespace action::edit
}  // namespace tarvane::engine
