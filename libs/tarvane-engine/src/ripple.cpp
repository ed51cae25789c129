// Ripple insert, ripple delete and clip shifting.
//
//   ripple insert at 60 of a 60-tick source:
//     before  |A 0..60|B 60..120|   |C 150..210|
//     after   |A 0..60|N 60..120|B 120..180|   |C 210..270|

#include <limits>

#include "handlers.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "tarvane/support/log.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

using models::ModelError;

std::int64_t converted_length(const RationalTime& source_duration, models::Rational timeline_rate) {
  const auto n = source_duration.rate.num, d = source_duration.rate.den;
  const auto N = timeline_rate.num, D = timeline_rate.den;
  if (n < 1 || d < 1 || N < 1 || D < 1) return 0;
  if (n == N && d == D) return source_duration.value;
  const __int128 product = static_cast<__int128>(source_duration.value) * N * d;
  const __int128 divisor = static_cast<__int128>(n) * D;
  const __int128 magnitude = (product < 0 ? -product : product) + divisor / 2;
  __int128 q = magnitude / divisor;
  if (product < 0) q = -q;
  if (q > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (q < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(q);
}

EngineResult<StepPtr> shift_clips(EditContext& ctx, TrackId track, RationalTime from, RationalTime delta) {
  auto earliest = lift(ctx.project.shift_clips(track, from, delta));
  if (!earliest) return std::unexpected(earliest.error());
  const RationalTime back{-delta.value, delta.rate};
  return std::make_unique<ShiftStep>(earliest->value_or(from), back, track);
}

EngineResult<StepPtr> ShiftStep::revert_self(EditContext& ctx) { return shift_clips(ctx, track, from, delta); }

namespace edit {

//   ripple trim of B's right edge by -20, and of its left edge by +20:
//     before  |A 0..60|B 60..120|C 120..180|
//     after   |A 0..60|B 60..100|C 100..160|    (B shows 60..100 of before)
//     after   |A 0..60|B 60..100|C 100..160|    (B shows 80..120 of before)
EngineResult<StepPtr> ripple_trim(EditContext& ctx, ClipId clip, TimeRange range, bool own) {
  const auto track = ctx.project.timeline.track_of_clip(clip);
  const models::Clip* current = ctx.project.clip(clip);
  if (!track || current == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  const models::Rational rate = range.start.rate;
  const RationalTime start = current->timeline.start;
  const std::int64_t end = current->timeline.end_value();
  const std::int64_t change = range.duration.value - current->timeline.duration.value;
  const bool left_edge = range.start.value != start.value;
  // The clips after it move by its change in length, and their partners
  // with them; its own partner stays (the J- or L-cut a one-sided trim makes)
  // unless asked to follow a moved start: what the clip shows then moves by
  // its change in length too, and its sound with it, so the two stay in step.
  Partners partners = partners_after(ctx, *track, end, clip);
  // Its own linked clips on other tracks, when it is trimmed alone.
  std::vector<ClipId> own_group;
  if (own) own_group = models::own_partners(ctx.project.timeline, clip);
  std::vector<ClipId> own_partners;
  if (left_edge && change != 0) {
    own_partners = own_group;
    partners.clips.insert(partners.clips.end(), own_partners.begin(), own_partners.end());
  }
  // The text over the main lane follows what the clip shows: what a trim
  // takes out goes out of it too, and the text after the trimmed edge moves
  // by the change. Trimmed alone, a clip with its sound on another track
  // keeps that sound whole (leading it or trailing it: the J- or L-cut), and
  // the text over the clip stays with the sound instead.
  const bool on_lane = ctx.project.timeline.main_lane() == *track;
  const bool sound_whole = !own_group.empty();
  std::optional<std::pair<std::int64_t, std::int64_t>> text_cut;
  std::int64_t text_from = left_edge ? start.value : end;
  if (on_lane && change < 0 && !sound_whole) {
    text_cut =
        left_edge ? std::pair{start.value, start.value - change} : std::pair{end + change, end};
    text_from = text_cut->second;
  } else if (on_lane && sound_whole && left_edge && start.value + change < 0) {
    // What would lead it from before the timeline's start goes.
    text_cut = std::pair{start.value, -change};
  }
  const auto trim = [&](TimeRange to) {
    return edit_clip_state(ctx, clip, [&](models::Project& p) { return p.trim_clip(clip, to); });
  };
  // A longer clip makes room first, a shorter one closes up after; the
  // steps undo in the other order.
  std::vector<StepPtr> steps;
  const auto add = [&](EngineResult<StepPtr> step) -> EngineResult<void> {
    if (!step) {
      for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
      return std::unexpected(step.error());
    }
    steps.push_back(std::move(*step));
    return {};
  };
  EngineResult<void> ok;
  if (!left_edge) {
    if (change > 0) ok = add(shift_clips(ctx, *track, RationalTime{end, rate}, RationalTime{change, rate}));
    if (ok) ok = add(trim(range));
    if (ok && change < 0) ok = add(shift_clips(ctx, *track, RationalTime{end, rate}, RationalTime{change, rate}));
  } else if (change <= 0) {
    // The clip itself moves back to its start with the clips after it.
    ok = add(trim(range));
    if (ok && range.start.value != start.value) {
      ok = add(shift_clips(ctx, *track, range.start, RationalTime{start.value - range.start.value, rate}));
    }
  } else {
    ok = add(shift_clips(ctx, *track, start, RationalTime{change, rate}));
    if (ok) ok = add(trim(TimeRange{start, range.duration}));
  }
  if (ok && text_cut) {
    auto cut = cut_following_text(ctx, text_cut->first, text_cut->second);
    if (!cut) {
      ok = add(std::unexpected(cut.error()));
    } else if (*cut) {
      steps.push_back(std::move(*cut));
    }
  }
  if (ok && on_lane && change != 0) {
    const std::vector<ClipId> text = following_text(ctx.project.timeline, text_from);
    partners.clips.insert(partners.clips.end(), text.begin(), text.end());
  }
  // An own partner that would lead the clip from before the timeline's
  // start loses what would lie there, trimmed in place first.
  for (const ClipId id : own_partners) {
    const models::Clip* c = ctx.project.clip(id);
    if (!ok || c == nullptr || c->timeline.start.value + change >= 0) continue;
    const std::int64_t first = -change;
    if (c->timeline.end_value() <= first) {
      ok = add(std::unexpected(EngineError::model(ModelError::invalid_parameter(
          fmt::format("all of {} would lie before the start of the timeline", id)))));
      break;
    }
    const TimeRange kept{{first, rate}, {c->timeline.end_value() - first, rate}};
    ok = add(edit_clip_state(ctx, id, [&](models::Project& p) { return p.trim_clip(id, kept); }));
  }
  if (ok && !partners.clips.empty()) {
    auto follow = move_partners(ctx, partners, change);
    if (follow && !*follow) return std::make_unique<CompoundStep>(std::move(steps));
    ok = add(std::move(follow));
  }
  if (!ok) return std::unexpected(ok.error());
  return std::make_unique<CompoundStep>(std::move(steps));
}

EngineResult<Handled<ClipId>> ripple_insert(EditContext& ctx, TrackId track, MediaId media, TimeRange source,
                                            RationalTime at) {
  const models::Rational rate = ctx.project.timeline.frame_rate;
  const RationalTime delta{std::max<std::int64_t>(converted_length(source.duration, rate), 1), rate};
  Partners pushed = partners_after(ctx, track, at.value, std::nullopt);
  // The text over the main lane from the insert on moves with what it was over.
  if (ctx.project.timeline.main_lane() == track) {
    const std::vector<ClipId> text = following_text(ctx.project.timeline, at.value);
    pushed.clips.insert(pushed.clips.end(), text.begin(), text.end());
  }
  if (auto free = refuse_locked_partners(ctx, pushed); !free) return std::unexpected(free.error());
  auto earliest = lift(ctx.project.shift_clips(track, at, delta));
  if (!earliest) return std::unexpected(earliest.error());
  auto rollback = std::make_unique<ShiftStep>(earliest->value_or(at), RationalTime{-delta.value, rate}, track);

  auto id = lift(ctx.project.add_clip(track, media, source, at));
  if (!id) {
    if (!revert(std::move(rollback), ctx)) {
      support::logger("tarvane_engine::action::edit::ripple_insert")
          ->error("ripple-insert rollback failed; hole left open track={}", track.value);
    }
    return std::unexpected(id.error());
  }
  std::vector<StepPtr> steps;
  steps.push_back(std::move(rollback));
  steps.push_back(std::make_unique<RemoveClipStep>(*id));
  auto follow = move_partners(ctx, pushed, delta.value);
  if (!follow) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
    return std::unexpected(follow.error());
  }
  if (*follow) steps.push_back(std::move(*follow));
  return Handled<ClipId>{*id, std::make_unique<CompoundStep>(std::move(steps))};
}

}  // namespace edit

EngineResult<Handled<ClipId>> ripple_delete(EditContext& ctx, ClipId clip) {
  auto track = ctx.project.timeline.track_of_clip(clip);
  if (!track) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  auto removed = lift(ctx.project.ripple_delete(clip));
  if (!removed) return std::unexpected(removed.error());
  return Handled<ClipId>{clip, std::make_unique<RippleRestoreStep>(std::move(*removed), *track)};
}

EngineResult<StepPtr> RippleRestoreStep::revert_self(EditContext& ctx) {
  models::Track* t = ctx.project.timeline.track_mut(track);
  if (t == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_track(track)));
  const std::int64_t from = clip.timeline.start.value;
  const RationalTime push = RationalTime{clip.timeline.duration.value, clip.timeline.start.rate};

  // Every new start is computed and checked before any clip moves, so a
  // refusal leaves the track as it was.
  std::vector<std::pair<ClipId, RationalTime>> moves;
  for (const auto& [id, c] : t->clips) {
    if (c.timeline.start.value < from) continue;
    auto moved = lift(c.timeline.start.checked_add(push));
    if (!moved) return std::unexpected(moved.error());
    moves.emplace_back(id, *moved);
  }
  std::vector<RationalTime> previous;
  previous.reserve(moves.size());
  for (const auto& [moved_id, start] : moves) {
    models::Clip* c = t->clips.edit(moved_id);
    previous.push_back(c->timeline.start);
    c->timeline.start = start;
  }
  const ClipId id = clip.id;
  if (auto placed = lift(ctx.project.timeline.place_clip(track, std::move(clip))); !placed) {
    for (std::size_t i = 0; i < moves.size(); ++i) t->clips.edit(moves[i].first)->timeline.start = previous[i];
    return std::unexpected(placed.error());
  }
  return std::make_unique<RippleDeleteStep>(id);
}

EngineResult<StepPtr> RippleDeleteStep::revert_self(EditContext& ctx) {
  auto handled = ripple_delete(ctx, clip);
  if (!handled) return std::unexpected(handled.error());
  return std::move(handled->step);
}

}  // namespace tarvane::engine::action
