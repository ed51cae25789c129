// The linked partners that follow a ripple of the main lane.

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "handlers.hpp"
#include "tarvane/engine/cut_spans.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

using models::ModelError;

namespace {

// Checked serves the revert of a StartsStep, which must land without overlaps. Unchecked serves
// move_partners, which lets clips land on others first and then sorts out the overlaps itself.
enum class SetStarts : std::uint8_t { Checked, Unchecked };

// Gives every clip of `starts` its start at once; Checked, a start before 0
// or an overlap on a track it touched puts every start back.
EngineResult<StepPtr> set_starts(EditContext& ctx, const std::vector<StartsStep::Start>& starts, SetStarts check) {
  models::Timeline& timeline = ctx.project.timeline;
  std::vector<StartsStep::Start> previous;
  std::set<TrackId> touched;
  // This pass validates and changes nothing, so an unknown clip or a negative start is refused
  // with the timeline as it was.
  for (const auto& [id, start] : starts) {
    const auto track = timeline.track_of_clip(id);
    if (!track || timeline.clip(id) == nullptr) {
      return std::unexpected(EngineError::model(ModelError::unknown_clip(id)));
    }
    if (start.value < 0) return std::unexpected(EngineError::model(ModelError::invalid_time_range()));
    touched.insert(*track);
  }
  // Writes the starts straight into the clips with no overlap test between them, so clips may pass
  // over each other's old places on the way to a valid whole.
  const auto put = [&](const std::vector<StartsStep::Start>& list) {
    for (const auto& [id, start] : list) {
      timeline.track_mut(*timeline.track_of_clip(id))->clips.edit(id)->timeline.start = start;
    }
  };
  // Read before put overwrites them; these old starts are both the way back on an overlap and the
  // content of the undo step.
  for (const auto& [id, start] : starts) previous.emplace_back(id, timeline.clip(id)->timeline.start);
  put(starts);
  if (check == SetStarts::Checked) {
    for (const TrackId track_id : touched) {
      const std::vector<const models::Clip*> sorted = timeline.track(track_id)->clips_sorted();
      for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Clips that touch are fine: an end of 100 and a next start of 100 pass, a next start of
        // 99 is an overlap.
        if (sorted[i - 1]->timeline.end_value() > sorted[i]->timeline.start.value) {
          put(previous);
          return std::unexpected(EngineError::model(ModelError::overlap(track_id)));
        }
      }
    }
  }
  return std::make_unique<StartsStep>(std::move(previous));
}

}  // namespace

// Ask before the ripple, as ripple_delete_following and shift_clips_with_partners do: from refers
// to starts on the track that the ripple then changes.
Partners partners_after(const EditContext& ctx, TrackId track, std::int64_t from, std::optional<ClipId> own) {
  return Partners{models::ripple_partners(ctx.project.timeline, track, from, own)};
}

namespace {

// The first two clips of a touched track that overlap, as (earlier, later).
std::optional<std::pair<ClipId, ClipId>> first_overlap(const models::Timeline& timeline,
                                                       const std::set<TrackId>& tracks) {
  // Reports one pair per call; move_partners calls again after each clip it takes off, since that
  // can settle or leave other overlaps.
  for (const TrackId id : tracks) {
    const models::Track* track = timeline.track(id);
    if (track == nullptr) continue;
    const std::vector<const models::Clip*> sorted = track->clips_sorted();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      if (sorted[i - 1]->timeline.end_value() > sorted[i]->timeline.start.value) {
        return std::pair{sorted[i - 1]->id, sorted[i]->id};
      }
    }
  }
  return std::nullopt;
}

// The track of `kind` nearest the video tracks, other than `not_on`, free
// over `range` and not locked.
std::optional<TrackId> free_track(const models::Timeline& timeline, models::TrackKind kind, TrackId not_on,
                                  const TimeRange& range) {
  for (auto it = timeline.order.rbegin(); it != timeline.order.rend(); ++it) {
    const models::Track* t = timeline.track(*it);
    if (t == nullptr || t->kind != kind || *it == not_on || t->locked) continue;
    // overlaps can fail as well as answer; a track that gives no answer is passed over like a busy
    // one.
    auto busy = t->overlaps(range, std::nullopt);
    if (busy && !*busy) return *it;
  }
  return std::nullopt;
}

}  // namespace

// Changes nothing, so callers run it before their first edit. move_partners runs it once more,
// because ripple_delete_following adds text clips to the list after its own check.
EngineResult<void> refuse_locked_partners(const EditContext& ctx, const Partners& partners) {
  const models::Timeline& timeline = ctx.project.timeline;
  const auto locked = models::locked_partner(timeline, partners.clips);
  if (!locked) return {};
  return std::unexpected(EngineError::model(ModelError::invalid_parameter(
      models::locked_partner_words(timeline, *locked, fmt::format("TrackId#{}", locked->track.value)))));
}

// A partner that would run into a clip that stays on its track (the sound
// of a J- or L-cut reaching past its picture) goes to the nearest track of
// its kind that is free there, a new one when none is, so it still plays
// beside its picture.
EngineResult<StepPtr> move_partners(EditContext& ctx, const Partners& partners, std::int64_t delta) {
  // A null step means nothing moved; callers test for it before they add it to their steps.
  if (partners.clips.empty() || delta == 0) return StepPtr{};
  if (auto free = refuse_locked_partners(ctx, partners); !free) return std::unexpected(free.error());
  models::Timeline& timeline = ctx.project.timeline;
  std::vector<std::pair<ClipId, RationalTime>> starts;
  std::set<ClipId> moving;
  std::set<TrackId> tracks;
  // All new starts are worked out before the first is written, so an overflow or a start before 0
  // is refused with nothing moved.
  for (const ClipId id : partners.clips) {
    const models::Clip* clip = ctx.project.clip(id);
    const auto track = timeline.track_of_clip(id);
    if (clip == nullptr || !track) return std::unexpected(EngineError::model(ModelError::unknown_clip(id)));
    std::int64_t start = 0;
    if (__builtin_add_overflow(clip->timeline.start.value, delta, &start)) {
      return std::unexpected(EngineError::model(ModelError::time_overflow()));
    }
    if (start < 0) {
      // The words get the distance past the start of the timeline as a positive number: a clip at
      // 30 moved by -50 would start at -20, so 20 is passed.
      return std::unexpected(EngineError::model(
          ModelError::invalid_parameter(models::partner_before_start_words(timeline, id, -start))));
    }
    // delta is added in the clip's own ticks and its rate is kept, so the caller must count delta
    // at that same rate.
    starts.emplace_back(id, RationalTime{start, clip->timeline.start.rate});
    moving.insert(id);
    tracks.insert(*track);
  }
  // Unchecked, because a partner may land on a clip that stays; the loop below finds these cases.
  auto moved = set_starts(ctx, starts, SetStarts::Unchecked);
  if (!moved) return std::unexpected(moved.error());
  // The cast relies on set_starts returning a StartsStep whenever it succeeds. Its starts are the
  // ones from before the move.
  std::vector<StartsStep::Start> previous = static_cast<StartsStep&>(**moved).starts;
  // Those that run into a clip that stays come off their track for now.
  struct Displaced {
    models::Clip clip;
    TrackId from;
    RationalTime was;
  };
  std::vector<Displaced> displaced;
  const auto undo_all = [&] {
    for (const Displaced& d : displaced) (void)timeline.place_clip(d.from, d.clip);
    (void)set_starts(ctx, previous, SetStarts::Unchecked);
  };
  // Each pass either refuses or takes one moving clip off its track, so the loop ends after at
  // most as many passes as there are partners.
  while (const auto pair = first_overlap(timeline, tracks)) {
    const bool first_moves = moving.contains(pair->first);
    const bool second_moves = moving.contains(pair->second);
    // One of the two must be moving and the other staying, or there is no telling which to set
    // aside. Two partners that collide with each other are refused here.
    if (first_moves == second_moves) {
      undo_all();
      return std::unexpected(EngineError::model(ModelError::overlap(*timeline.track_of_clip(pair->first))));
    }
    // With a staying clip over 0 to 100 and a partner moved to 80, the pair is (staying, partner)
    // and the partner comes off.
    const ClipId out = first_moves ? pair->first : pair->second;
    const TrackId from = *timeline.track_of_clip(out);
    const auto was = std::find_if(previous.begin(), previous.end(), [&](const auto& s) { return s.first == out; });
    // The clip is taken with its new start already in it, so its range is the one to find room for
    // later; the old start is kept beside it for undo.
    displaced.push_back({*timeline.take_clip(out), from, was->second});
    previous.erase(was);
  }
  // Where every partner was, set aside or not: the step that gives them back.
  std::vector<PlacesStep::Place> places;
  // These clips are still on their tracks and changed their start alone, so the track they are on
  // now is also the one to go back to.
  for (const auto& [id, start] : previous)
    places.push_back({id, *timeline.track_of_clip(id), start});
  for (const Displaced& d : displaced) places.push_back({d.clip.id, d.from, d.was});
  std::vector<StepPtr> steps;
  for (std::size_t i = 0; i < displaced.size(); ++i) {
    const Displaced& d = displaced[i];
    const models::TrackKind kind = timeline.track(d.from)->kind;
    // Searched afresh for each clip, after the earlier ones were placed, so two displaced clips
    // cannot be given the same stretch of a track, while a track added for one can also take the
    // next if it is free there.
    std::optional<TrackId> target = free_track(timeline, kind, d.from, d.clip.timeline);
    if (!target) {
      // Text goes on top, where it is drawn over the pictures.
      const std::optional<std::size_t> at =
          kind == models::TrackKind::Text ? std::nullopt : std::optional<std::size_t>{0};
      auto added = add_track(ctx, kind, timeline.new_track_name(kind), at);
      if (!added) {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
        displaced.erase(displaced.begin(), displaced.begin() + static_cast<std::ptrdiff_t>(i));
        undo_all();
        return std::unexpected(added.error());
      }
      target = added->id;
      steps.push_back(std::move(added->step));
    }
    (void)timeline.place_clip(*target, d.clip);
  }
  // Undone first, before a track made for them goes.
  steps.push_back(std::make_unique<PlacesStep>(std::move(places)));
  // A lone step is returned bare; the compound is needed when tracks were added as well.
  if (steps.size() == 1) return std::move(steps.front());
  return std::make_unique<CompoundStep>(std::move(steps));
}

// Checked, unlike the move itself: if something now stands at an old start, the undo is refused
// and the clips keep their present starts.
EngineResult<StepPtr> StartsStep::revert_self(EditContext& ctx) { return set_starts(ctx, starts, SetStarts::Checked); }

// Gives clips back their track and start and leaves the rest of each clip as it is now. The
// present places are gathered first, in the same order as places, and become the step that redoes
// the move.
EngineResult<StepPtr> PlacesStep::revert_self(EditContext& ctx) {
  models::Timeline& timeline = ctx.project.timeline;
  std::vector<Place> current;
  for (const Place& p : places) {
    const auto track = timeline.track_of_clip(p.clip);
    const models::Clip* clip = timeline.clip(p.clip);
    if (!track || clip == nullptr)
      return std::unexpected(EngineError::model(ModelError::unknown_clip(p.clip)));
    if (p.start.value < 0)
      return std::unexpected(EngineError::model(ModelError::invalid_time_range()));
    current.push_back({p.clip, *track, clip->timeline.start});
  }
  std::vector<models::Clip> lifted;
  // All clips come off before the first is put back, so they may trade places: one can return to a
  // spot another of them still held a moment ago.
  for (const Place& p : places) lifted.push_back(*timeline.take_clip(p.clip));
  // Puts every lifted clip at the place `at` gives it; at the first that
  // does not fit, takes those put so far off again.
  const auto put = [&](const std::vector<Place>& at) -> EngineResult<void> {
    for (std::size_t i = 0; i < at.size(); ++i) {
      // A copy is placed and lifted keeps its own, because a failed attempt needs the clips again
      // for the second call with current. Index i means the same clip in lifted, places and
      // current.
      models::Clip clip = lifted[i];
      clip.timeline.start = at[i].start;
      if (auto placed = timeline.place_clip(at[i].track, std::move(clip)); !placed) {
        // Clears the clips placed before the failure; without this the next call would try to
        // place them a second time.
        for (std::size_t j = 0; j < i; ++j) (void)timeline.take_clip(at[j].clip);
        return std::unexpected(EngineError::model(placed.error()));
      }
    }
    return {};
  };
  if (auto back = put(places); !back) {
    // Something else stands where they were: every clip stays as it is.
    (void)put(current);
    return std::unexpected(back.error());
  }
  return std::make_unique<PlacesStep>(std::move(current));
}

namespace {

// Deletes one clip, closes its gap and moves the partners of the later clips by the same amount.
// For a clip from 100 to 150, delta is -50, from 100 and to 150, so a partner at 170 goes to 120.
EngineResult<Handled<ClipId>> ripple_delete_following(EditContext& ctx, ClipId clip) {
  const auto track = ctx.project.timeline.track_of_clip(clip);
  const models::Clip* removed = ctx.project.clip(clip);
  if (!track || removed == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  // Copied out now, since the clip that removed points to is gone from its track after
  // ripple_delete.
  const std::int64_t delta = -removed->timeline.duration.value;
  const std::int64_t from = removed->timeline.start.value;
  const std::int64_t to = removed->timeline.end_value();
  Partners partners = partners_after(ctx, *track, from, clip);
  // Tested before the deletion, so a locked partner refuses the edit with nothing changed.
  if (auto free = refuse_locked_partners(ctx, partners); !free) return std::unexpected(free.error());
  const bool on_lane = ctx.project.timeline.main_lane() == *track;
  auto handled = ripple_delete(ctx, clip);
  // Off the main lane and without partners, the plain ripple is the whole edit; its failure is
  // passed on here too.
  if (!handled || (partners.clips.empty() && !on_lane)) return handled;
  std::vector<StepPtr> steps;
  steps.push_back(std::move(handled->step));
  const auto undo_all = [&] {
    // Newest first, because each step expects the timeline as its own edit left it. The steps are
    // moved out, so this can run once.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
  };
  if (on_lane) {
    // The text over the clip goes with it; the text after it moves back.
    auto cut = cut_following_text(ctx, from, to);
    if (!cut) {
      undo_all();
      return std::unexpected(cut.error());
    }
    // The step is null when there was no text to cut.
    if (*cut) steps.push_back(std::move(*cut));
    // Asked with the old end of the clip, as this text has not moved yet; it joins the partners
    // and moves with them in one call.
    const std::vector<ClipId> text = following_text(ctx.project.timeline, to);
    partners.clips.insert(partners.clips.end(), text.begin(), text.end());
  }
  auto follow = move_partners(ctx, partners, delta);
  if (!follow) {
    undo_all();
    return std::unexpected(follow.error());
  }
  if (*follow) steps.push_back(std::move(*follow));
  if (steps.size() == 1) return Handled<ClipId>{clip, std::move(steps.front())};
  return Handled<ClipId>{clip, std::make_unique<CompoundStep>(std::move(steps))};
}

}  // namespace

EngineResult<Handled<ClipId>> ripple_delete_with_partners(EditContext& ctx, ClipId clip,
                                                          bool with_links) {
  // Without links the clip goes alone, though the partners of the clips after it still follow the
  // ripple.
  if (!with_links) return ripple_delete_following(ctx, clip);
  if (ctx.project.clip(clip) == nullptr)
    return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  std::vector<StepPtr> steps;
  const auto undo_all = [&] {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
  };
  // The partners that leave their gaps go first, so the later sounds the
  // ripple brings along find their places free and stay on their tracks.
  const models::LinkedDeletion deletion = models::linked_deletion(ctx.project.timeline, clip);
  for (const ClipId partner : deletion.removed) {
    auto removed = remove_added_clip(ctx, partner);
    if (!removed) {
      undo_all();
      return std::unexpected(removed.error());
    }
    steps.push_back(std::move(*removed));
  }
  // Each of these works out its partners, times and text anew, on the timeline the earlier
  // deletions left.
  for (const ClipId closing : deletion.rippled) {
    auto handled = ripple_delete_following(ctx, closing);
    if (!handled) {
      undo_all();
      return std::unexpected(handled.error());
    }
    steps.push_back(std::move(handled->step));
  }
  // A single deletion hands on its own step; several become one, so that one undo brings them all
  // back.
  if (steps.size() == 1) return Handled<ClipId>{clip, std::move(steps.front())};
  return Handled<ClipId>{clip, std::make_unique<CompoundStep>(std::move(steps))};
}

EngineResult<StepPtr> each_linked(EditContext& ctx, ClipId clip,
                                  const std::function<EngineResult<StepPtr>(ClipId)>& edit) {
  // The named clip first, so that a refusal names it when it is the one.
  std::vector<ClipId> members = link_group(ctx.project, clip);
  // With members 5, 7, 9 and clip 7 the order becomes 7, 5, 9: stable_partition keeps the others
  // as they were.
  std::ranges::stable_partition(members, [&](ClipId member) { return member == clip; });
  return each_in_order(ctx, members, edit);
}

// Runs edit on the clips in the given order and joins the results into one step. At the first
// refusal the edits made so far are reverted, newest first, and the error is marked with the clip
// that refused. An empty list gives a compound without steps.
EngineResult<StepPtr> each_in_order(EditContext& ctx, const std::vector<ClipId>& clips,
                                    const std::function<EngineResult<StepPtr>(ClipId)>& edit) {
  std::vector<StepPtr> steps;
  for (const ClipId member : clips) {
    auto step = edit(member);
    if (!step) {
      for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
      return std::unexpected(std::move(step.error()).refusing(member));
    }
    steps.push_back(std::move(*step));
  }
  if (steps.size() == 1) return std::move(steps.front());
  return std::make_unique<CompoundStep>(std::move(steps));
}

// Shifts the clips of a track from a time on and takes their partners along by the same delta.
// Text clips join them when text_follows is set and the track is the main lane.
EngineResult<StepPtr> shift_clips_with_partners(EditContext& ctx, TrackId track, RationalTime from,
                                                RationalTime delta,
                                                const std::vector<ClipId>& staying,
                                                bool text_follows) {
  Partners partners = partners_after(ctx, track, from.value, std::nullopt);
  if (text_follows && ctx.project.timeline.main_lane() == track) {
    const std::vector<ClipId> text = following_text(ctx.project.timeline, from.value);
    partners.clips.insert(partners.clips.end(), text.begin(), text.end());
  }
  // Drops partners and text alike, but has no say over the clips on the track itself, which
  // shift_clips moves. It comes before the lock test, so a locked clip that stays put does not
  // refuse the edit.
  std::erase_if(partners.clips,
                [&](ClipId id) { return std::ranges::find(staying, id) != staying.end(); });
  if (auto free = refuse_locked_partners(ctx, partners); !free) return std::unexpected(free.error());
  auto shifted = shift_clips(ctx, track, from, delta);
  // With nobody to bring along, the track's own shift is the whole edit, or its error the answer.
  if (!shifted || partners.clips.empty()) return shifted;
  auto follow = move_partners(ctx, partners, delta.value);
  if (!follow) {
    (void)revert(std::move(*shifted), ctx);
    return std::unexpected(follow.error());
  }
  std::vector<StepPtr> steps;
  steps.push_back(std::move(*shifted));
  // Null when delta is 0, as move_partners then does nothing.
  if (*follow) steps.push_back(std::move(*follow));
  return std::make_unique<CompoundStep>(std::move(steps));
}

}  // namespace tarvane::engine::action
