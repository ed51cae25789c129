// Cuts by time and captions made in one step: each is a run of ordinary
// edits (splits, removals, links; a text track and text clips), the timeline
// as it was before them kept as the undo step. With the links on, a span goes
// out of every track that is not locked and all that follows moves back, so a
// recording synchronised by sound, the captions and the music stay in step
// with the pictures; a locked track keeps its clips where they are. A
// caption whose words all go goes with them.
//
//   before  V1 |aaaa[cut]bbbb|cccc|      A1 |rrrr[cut]rrrrrrrrrrr|
//   after   V1 |aaaabbbb|cccc|           A1 |rrrrrrrrrrrrrrr|

#include "tarvane/engine/cut_spans.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "dispatch.hpp"
#include "handlers.hpp"
#include "tarvane/engine/canvas.hpp"
#include "tarvane/models/caption_placement.hpp"
#include "tarvane/models/caption_style.hpp"
#include "tarvane/models/clip_words.hpp"
#include "tarvane/models/ripple_partners.hpp"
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

// Splits `clip` at tick `at`: the part after it.
EngineResult<ClipId> split_off(EditContext& ctx, ClipId clip, std::int64_t at, Outcome& out) {
  auto change =
      run(ctx, act::SplitClip{clip, RationalTime{at, ctx.project.timeline.frame_rate}}, out);
  if (!change) return std::unexpected(change.error());
  if (*change == nullptr)
    return std::unexpected(EngineError::model(models::ModelError::invalid_time_range()));
  return ClipId{(*change)->id};
}

// A transition at a junction whose clip the span trims (the tail of the clip
// before it, or the head of the clip after it): the two meet again at the
// span's start once it is out, and the transition stays there.
struct EdgeTransition {
  models::TrackId track;
  models::Transition transition;
};

std::vector<EdgeTransition> transitions_at_trimmed_edges(const models::Timeline& timeline,
                                                         const TickSpan& span,
                                                         std::optional<models::TrackId> only) {
  std::vector<EdgeTransition> out;
  for (const models::TrackId id : timeline.order) {
    const models::Track* track = timeline.track(id);
    if (track == nullptr || track->locked || (only && *only != id)) continue;
    for (const models::Transition& t : track->transitions) {
      const models::Clip* left = track->clip(t.left);
      const models::Clip* right = track->clip(t.right);
      if (left == nullptr || right == nullptr) continue;
      const std::int64_t junction = left->timeline.end_value();
      const bool tail = junction == span.end && left->timeline.start.value < span.start;
      const bool head = junction == span.start && span.end < right->timeline.end_value();
      if (tail || head) out.push_back({id, t});
    }
  }
  return out;
}

// Puts each transition back between the clips that now meet at `at` on its
// track.
void keep_at(models::Timeline& timeline, std::int64_t at, const std::vector<EdgeTransition>& kept) {
  for (const EdgeTransition& k : kept) {
    models::Track* track = timeline.track_mut(k.track);
    if (track == nullptr) continue;
    std::optional<ClipId> left;
    std::optional<ClipId> right;
    for (const auto& [id, clip] : track->clips) {
      if (clip.timeline.end_value() == at) left = id;
      if (clip.timeline.start.value == at) right = id;
    }
    if (!left || !right || track->transition_after(*left) != nullptr) continue;
    models::Transition moved = k.transition;
    moved.left = *left;
    moved.right = *right;
    track->transitions.push_back(std::move(moved));
  }
}

// `span` out of every clip of the tracks that are not locked, and what
// follows moved back by its length. Refused where a clip that is cut or moves
// is linked to one on a locked track, which would part from it.
EngineResult<void> cut_everywhere(EditContext& ctx, const TickSpan& span, Outcome& out) {
  const models::Rational rate = ctx.project.timeline.frame_rate;
  std::vector<ClipId> across;
  std::vector<ClipId> later;
  std::vector<ClipId> shortened;          // text shown on across the join, as one clip
  std::set<std::uint64_t> moving_groups;  // the link groups of what is cut or moves
  for (const models::TrackId id : ctx.project.timeline.order) {
    const models::Track* track = ctx.project.timeline.track(id);
    if (track == nullptr || track->locked) continue;
    for (const auto& [clip_id, clip] : track->clips) {
      if (clip.timeline.start.value >= span.end) {
        later.push_back(clip_id);
      } else if (track->kind == models::TrackKind::Text && !clip.link &&
                 clip.timeline.start.value < span.start && clip.timeline.end_value() > span.end) {
        shortened.push_back(clip_id);
      } else if (clip.timeline.end_value() > span.start) {
        across.push_back(clip_id);
      }
      if (clip.link && clip.timeline.end_value() > span.start) moving_groups.insert(*clip.link);
    }
  }
  // Their partners on locked tracks, which would part from them; found in one
  // pass, as a long project's pauses are many spans.
  std::vector<ClipId> partners;
  if (!moving_groups.empty()) {
    for (const models::TrackId id : ctx.project.timeline.order) {
      const models::Track* track = ctx.project.timeline.track(id);
      if (track == nullptr || !track->locked) continue;
      for (const auto& [clip_id, clip] : track->clips) {
        if (clip.link && moving_groups.contains(*clip.link)) partners.push_back(clip_id);
      }
    }
  }
  if (const auto locked = models::locked_partner(ctx.project.timeline, partners)) {
    return std::unexpected(
        EngineError::model(models::ModelError::invalid_parameter(models::locked_partner_words(
            ctx.project.timeline, *locked, fmt::format("TrackId#{}", locked->track.value)))));
  }
  const std::vector<EdgeTransition> kept =
      transitions_at_trimmed_edges(ctx.project.timeline, span, std::nullopt);
  std::map<std::uint64_t, std::vector<ClipId>> tails;  // by the link group they leave
  for (const ClipId id : across) {
    const models::Clip* clip = ctx.project.clip(id);
    const std::optional<std::uint64_t> group = clip->link;
    const std::int64_t start = clip->timeline.start.value;
    const std::int64_t end = clip->timeline.end_value();
    if (span.end < end) {
      auto tail = split_off(ctx, id, span.end, out);
      if (!tail) return std::unexpected(tail.error());
      later.push_back(*tail);
      if (group) tails[*group].push_back(*tail);
    }
    ClipId middle = id;
    if (span.start > start) {
      auto after = split_off(ctx, id, span.start, out);
      if (!after) return std::unexpected(after.error());
      middle = *after;
    }
    if (auto r = run(ctx, act::RemoveClip{middle}, out); !r) return std::unexpected(r.error());
  }
  // A caption or a title the cut runs through stays one clip, shorter by the
  // cut: two pieces would show the same text twice over, back to back.
  const std::int64_t length = span.end - span.start;
  for (const ClipId id : shortened) {
    const models::TimeRange was = ctx.project.clip(id)->timeline;
    const models::TimeRange kept{was.start, RationalTime{was.duration.value - length, rate}};
    if (auto r = run(ctx, act::TrimClip{id, kept}, out); !r) return std::unexpected(r.error());
  }
  // The pieces after the cut of clips that were linked stay linked.
  for (auto& [group, pieces] : tails) {
    if (pieces.size() < 2) continue;
    if (auto r = run(ctx, act::LinkClips{pieces}, out); !r) return std::unexpected(r.error());
  }
  // Nothing is in the way: on every track that moves the span is empty now,
  // and what stays there ends before it.
  for (const ClipId id : later) {
    models::Clip* clip = ctx.project.clip_mut(id);
    clip->timeline.start = RationalTime{clip->timeline.start.value - length, rate};
  }
  keep_at(ctx.project.timeline, span.start, kept);
  return {};
}

// With the links off, `spans` go out of `clip` alone, and its track closes
// the gap (on the main lane the clips linked to the later ones move along).
EngineResult<void> cut_alone(EditContext& ctx, ClipId clip, std::vector<TickSpan> spans) {
  const models::Clip* c = ctx.project.clip(clip);
  if (c == nullptr)
    return std::unexpected(EngineError::model(models::ModelError::unknown_clip(clip)));
  Outcome out{Outcome::Edited{}};
  // Latest first: the clip keeps its id for the part before each span.
  for (const TickSpan& span : tidy_spans(std::move(spans), c->timeline.start.value, c->timeline.end_value())) {
    const auto kept = transitions_at_trimmed_edges(ctx.project.timeline, span,
                                                   ctx.project.timeline.track_of_clip(clip));
    if (span.end < ctx.project.clip(clip)->timeline.end_value()) {
      if (auto tail = split_off(ctx, clip, span.end, out); !tail)
        return std::unexpected(tail.error());
    }
    ClipId middle = clip;
    if (span.start > ctx.project.clip(clip)->timeline.start.value) {
      auto after = split_off(ctx, clip, span.start, out);
      if (!after) return std::unexpected(after.error());
      middle = *after;
    }
    if (auto r = run(ctx, act::RippleDelete{middle}, out); !r) return std::unexpected(r.error());
    keep_at(ctx.project.timeline, span.start, kept);
  }
  return {};
}

// The captions that say nothing but words the cut takes out. Cut by time,
// one would keep the time it was held on screen after its last word and go
// on showing a word no longer said; it goes whole instead. A caption's words
// are those heard under it (their middle inside it, from every clip); a word
// goes when its middle lies inside one of `spans` and, with the links off, a
// clip that is cut says it there. Text on a locked track or in a link group
// is left to the cut.
std::vector<ClipId> captions_left_wordless(const models::Project& p,
                                           const std::vector<ClipId>& cut_clips,
                                           const std::vector<TickSpan>& spans, bool linkage) {
  const models::Rational rate = p.timeline.frame_rate;
  std::vector<const models::Clip*> captions;
  models::for_each_lane_text(
      p.timeline, [&](models::TrackId, const models::Clip& clip) { captions.push_back(&clip); });
  if (captions.empty() || rate.den <= 0 || spans.empty()) return {};
  const auto tick_of = [&](double seconds) { return seconds * rate.num / rate.den; };
  const auto cut_at = [&](double tick) {
    return std::ranges::any_of(spans,
                               [&](const TickSpan& s) { return s.start <= tick && tick < s.end; });
  };
  bool transcribed = false;
  const std::vector<models::TimelineWord> heard = models::timeline_words(p, {}, &transcribed);
  if (!transcribed || heard.empty()) return {};
  // The middles of the words that go, in order.
  std::vector<double> going;
  for (const models::TimelineWord& w : linkage ? heard : models::timeline_words(p, cut_clips)) {
    const double middle = tick_of((w.start + w.end) / 2);
    if (cut_at(middle)) going.push_back(middle);
  }
  if (going.empty()) return {};
  std::ranges::sort(going);
  struct Word {
    double middle;
    bool goes;
  };
  std::vector<Word> words;
  words.reserve(heard.size());
  for (const models::TimelineWord& w : heard) {
    const auto first = std::ranges::lower_bound(going, tick_of(w.start));
    words.push_back(
        {tick_of((w.start + w.end) / 2), first != going.end() && *first <= tick_of(w.end)});
  }
  std::ranges::sort(words, {}, &Word::middle);
  std::vector<ClipId> out;
  for (const models::Clip* clip : captions) {
    const auto from = std::ranges::lower_bound(
        words, static_cast<double>(clip->timeline.start.value), {}, &Word::middle);
    const auto to = std::ranges::lower_bound(words, static_cast<double>(clip->timeline.end_value()),
                                             {}, &Word::middle);
    if (from != to && std::all_of(from, to, [](const Word& w) { return w.goes; }))
      out.push_back(clip->id);
  }
  return out;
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
  std::vector<act::ClipSpans> cuts = cut.cuts;
  for (const act::ClipSpans& c : cuts) {
    if (ctx.project.clip(c.clip) == nullptr)
      return std::unexpected(EngineError::model(models::ModelError::unknown_clip(c.clip)));
  }
  std::vector<TickSpan> every_span;
  std::vector<ClipId> cut_clips;
  for (const act::ClipSpans& c : cuts) {
    const models::Clip* clip = ctx.project.clip(c.clip);
    for (const TickSpan& span :
         tidy_spans(c.spans, clip->timeline.start.value, clip->timeline.end_value()))
      every_span.push_back(span);
    cut_clips.push_back(c.clip);
  }
  const std::vector<ClipId> wordless =
      captions_left_wordless(ctx.project, cut_clips, every_span, cut.linkage);
  const auto remove_wordless = [&](Outcome& out) -> EngineResult<void> {
    for (const ClipId id : wordless) {
      if (auto r = run(ctx, act::RemoveClip{id}, out); !r) return std::unexpected(r.error());
    }
    return {};
  };
  if (cut.linkage) {
    // The spans of every clip as one set of times, so a time two clips give
    // (a picture's pause and its recorder's) is cut once; latest first, so the
    // spans before keep their place.
    std::vector<TickSpan> times;
    for (act::ClipSpans& c : cuts) {
      const models::Clip* clip = ctx.project.clip(c.clip);
      for (const TickSpan& span :
           tidy_spans(std::move(c.spans), clip->timeline.start.value, clip->timeline.end_value()))
        times.push_back(span);
    }
    return as_one_step(ctx, [&]() -> EngineResult<void> {
      Outcome out{Outcome::Edited{}};
      if (auto gone = remove_wordless(out); !gone) return gone;
      for (const TickSpan& span : tidy_spans(std::move(times), INT64_MIN, INT64_MAX)) {
        if (auto done = cut_everywhere(ctx, span, out); !done) return done;
      }
      return {};
    });
  }
  // Latest clip first: a ripple moves only what lies after the cut, so the
  // spans of the clips before keep their place.
  const auto start_of = [&](const act::ClipSpans& c) {
    return ctx.project.clip(c.clip)->timeline.start.value;
  };
  std::stable_sort(cuts.begin(), cuts.end(), [&](const act::ClipSpans& a, const act::ClipSpans& b) {
    return start_of(a) > start_of(b);
  });
  return as_one_step(ctx, [&]() -> EngineResult<void> {
    Outcome out{Outcome::Edited{}};
    if (auto gone = remove_wordless(out); !gone) return gone;
    for (act::ClipSpans& c : cuts) {
      // A clip cut away whole by an earlier entry of its own has nothing left.
      if (ctx.project.clip(c.clip) == nullptr) continue;
      if (auto done = cut_alone(ctx, c.clip, std::move(c.spans)); !done) return done;
    }
    return {};
  });
}

EngineResult<Made> add_captions(EditContext& ctx, const act::AddCaptions& captions) {
  if (captions.captions.empty())
    return std::unexpected(EngineError::model(models::ModelError::invalid_time_range()));
  const models::CaptionPlacement placement = models::place_captions(ctx.project.timeline, captions.captions);
  const models::Rational rate = ctx.project.timeline.frame_rate;
  const Size canvas = canvas_size(ctx.project);
  const models::TextStyle style = models::caption_style(canvas.width, canvas.height);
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
      auto change =
          run(ctx,
              act::AddGenerated{track, models::Generator{models::Generator::Text{c.text, style}},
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
