// Handlers that create, remove, split, move and change single clips.

#include <algorithm>

#include "handlers.hpp"
#include "tarvane/engine/cut_spans.hpp"
#include "tarvane/models/id_counters.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

using models::ModelError;

// Like the other handlers here, this applies the change at once and hands back the step that
// undoes it. The step holds only the new clip's id, because the clip's content is collected when
// the step is reverted.
EngineResult<Handled<ClipId>> add_clip(EditContext& ctx, TrackId track, MediaId media, TimeRange source,
                                       RationalTime start) {
  auto id = lift(ctx.project.add_clip(track, media, source, start));
  if (!id) return std::unexpected(id.error());
  return Handled<ClipId>{*id, std::make_unique<RemoveClipStep>(*id)};
}

EngineResult<Handled<ClipId>> add_generated(EditContext& ctx, TrackId track, models::Generator generator,
                                            TimeRange range) {
  auto id = lift(ctx.project.add_generated(track, std::move(generator), range));
  if (!id) return std::unexpected(id.error());
  return Handled<ClipId>{*id, std::make_unique<RemoveClipStep>(*id)};
}

EngineResult<Handled<ClipId>> add_clip_copy(EditContext& ctx, TrackId track, models::Clip clip, RationalTime start) {
  auto id = lift(ctx.project.add_copy(track, std::move(clip), start));
  if (!id) return std::unexpected(id.error());
  return Handled<ClipId>{*id, std::make_unique<RemoveClipStep>(*id)};
}

// Reverting gives back the opposite step, so undo and redo share one path: RemoveClipStep yields
// RestoreClipStep, which yields RemoveClipStep again.
EngineResult<StepPtr> remove_added_clip(EditContext& ctx, ClipId clip) {
  // The track has to be looked up while the clip is still on it; the restore step needs it to put
  // the clip back.
  auto track = ctx.project.timeline.track_of_clip(clip);
  if (!track) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  auto removed = ctx.project.remove_clip(clip);
  if (!removed) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  return std::make_unique<RestoreClipStep>(std::move(*removed), *track);
}

EngineResult<StepPtr> RemoveClipStep::revert_self(EditContext& ctx) { return remove_added_clip(ctx, clip); }

EngineResult<StepPtr> RestoreClipStep::revert_self(EditContext& ctx) {
  // The id is copied out first, since the clip is moved into the timeline on the next line and the
  // new step still needs its id.
  const ClipId id = clip.id;
  auto placed = lift(ctx.project.timeline.place_clip(track, std::move(clip)));
  if (!placed) return std::unexpected(placed.error());
  return std::make_unique<RemoveClipStep>(id);
}

// Runs any edit that changes a single clip and records the clip's whole earlier state as the undo
// step, so the edit itself needs no inverse of its own.
EngineResult<StepPtr> edit_clip_state(EditContext& ctx, ClipId clip, const ClipEdit& edit) {
  const models::Clip* current = ctx.project.clip(clip);
  if (current == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  // A full copy, not the pointer, because the edit works on the live clip and would change what
  // the pointer shows.
  models::Clip copy = *current;
  if (auto ok = lift(edit(ctx.project)); !ok) return std::unexpected(ok.error());
  return std::make_unique<ClipStateStep>(std::move(copy));
}

// Runs an edit that may change a clip's length, then gathers into one compound step whatever has
// to be undone with it: the clip's state, the shift of later clips, their partners and the text
// over the main lane.
EngineResult<StepPtr> retime_clip(EditContext& ctx, ClipId clip, models::LaterClips later, const ClipEdit& edit) {
  const auto track = ctx.project.timeline.track_of_clip(clip);
  const models::Clip* current = ctx.project.clip(clip);
  if (!track || current == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  const models::Clip was = *current;
  const TimeRange before = was.timeline;
  // Partners are collected from the old end of the clip, before the edit moves anything;
  // afterwards the positions that identify them would be gone.
  const Partners partners =
      later == models::LaterClips::Follow ? partners_after(ctx, *track, before.end_value(), clip) : Partners{};
  auto state = edit_clip_state(ctx, clip, edit);
  // With Stay nothing after the clip moves, so its own state is the entire undo.
  if (!state || later == models::LaterClips::Stay) return state;
  // The text over the main lane keeps to the pictures it was placed on, even
  // where the clip keeps its length (a ramp moves its pictures inside it).
  const bool on_lane = ctx.project.timeline.main_lane() == *track;
  // The clip is fetched again to read its length after the edit. Positive means longer: a clip of
  // 100 that becomes 130 gives 30.
  const std::int64_t change = ctx.project.clip(clip)->timeline.duration.value - before.duration.value;
  if (change == 0 && !on_lane) return state;
  const models::Rational rate = before.start.rate;
  // Undone newest first: a longer clip shrinks before the clips after it
  // come back; after a shorter one they move out of the way first.
  std::vector<StepPtr> steps;
  if (change != 0) {
    // The shift back starts at the clip's new end, where the later clips now begin. For a clip
    // from 0 to 100 that grew to 130, it starts at 130 and moves by -30; for one cut to 70, it
    // starts at 70 and moves by 30.
    auto back = std::make_unique<ShiftStep>(RationalTime{before.end_value() + change, rate},
                                            RationalTime{-change, rate}, *track);
    if (change > 0) steps.push_back(std::move(back));
    steps.push_back(std::move(*state));
    if (change < 0) steps.push_back(std::move(back));
  } else {
    steps.push_back(std::move(*state));
  }
  // The partners of the clips that moved follow them, and the text over the
  // lane; when one cannot, nothing of the edit stays.
  const auto fail = [&](EngineError error) -> EngineResult<StepPtr> {
    (void)revert(std::make_unique<CompoundStep>(std::move(steps)), ctx);
    return std::unexpected(std::move(error));
  };
  // A null step means no partner had to move, so only a real one joins the list. The text step
  // below is treated the same way.
  auto follow = move_partners(ctx, partners, change);
  if (!follow) return fail(follow.error());
  if (*follow) steps.push_back(std::move(*follow));
  if (on_lane) {
    // Needs the clip both before and after the edit to tell where its pictures went, which is why
    // the old state was copied at the top.
    auto text = retime_following_text(ctx, was, *ctx.project.clip(clip));
    if (!text) return fail(text.error());
    if (*text) steps.push_back(std::move(*text));
  }
  return std::make_unique<CompoundStep>(std::move(steps));
}

// Swaps the stored state with the live one, so the same kind of step serves undo and redo in turn.
EngineResult<StepPtr> ClipStateStep::revert_self(EditContext& ctx) {
  models::Clip* live = ctx.project.clip_mut(clip.id);
  if (live == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip.id)));
  // The stored state is one the track held before, so no overlap or kind test.
  models::Clip replaced = std::move(*live);
  *live = std::move(clip);
  return std::make_unique<ClipStateStep>(std::move(replaced));
}

namespace {

// Gives the clip `from` the id `to` (free at this point), keeping everything
// else, the transition after it included.
std::expected<void, ModelError> rekey_clip(models::Timeline& timeline, ClipId from, ClipId to) {
  auto track = timeline.track_of_clip(from);
  if (!track) return std::unexpected(ModelError::unknown_clip(from));
  auto taken = timeline.take_clip(from);
  if (!taken) return std::unexpected(ModelError::unknown_clip(from));
  taken->id = to;
  // Placing consumes the clip, so a copy is kept to put it back under its old id if the track
  // refuses it.
  models::Clip backup = *taken;
  if (auto placed = timeline.place_clip(*track, std::move(*taken)); !placed) {
    backup.id = from;
    (void)timeline.place_clip(*track, std::move(backup));
    return std::unexpected(placed.error());
  }
  // Done only once the clip stands under its new id, so that the transition is never handed to an
  // id the track lacks.
  timeline.track_mut(*track)->hand_transition(from, to);
  return {};
}

}  // namespace

// Splits one clip and returns the id of the right part. A redo passes right_id to get the same id
// as the first time, because later steps, such as a MoveStep, name clips by id and would otherwise
// find nothing.
EngineResult<Handled<ClipId>> split_clip(EditContext& ctx, ClipId clip, RationalTime at,
                                         std::optional<ClipId> right_id) {
  const models::Clip* current = ctx.project.clip(clip);
  if (current == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  if (right_id && ctx.project.timeline.track_of_clip(*right_id)) {
    // The id to reuse is taken by another clip: a redo against a project changed by other means.
    return std::unexpected(EngineError::model(ModelError::unknown_clip(*right_id)));
  }
  // The split shortens the live clip, so its whole state is saved first; both SplitStep and the
  // failure path below restore from it.
  models::Clip before = *current;
  auto right = lift(ctx.project.split_clip(clip, at));
  if (!right) return std::unexpected(right.error());
  ClipId right_part = *right;
  if (right_id && *right_id != right_part) {
    if (auto ok = lift(rekey_clip(ctx.project.timeline, right_part, *right_id)); !ok) {
      // Undo the split so that the failed redo changes nothing.
      const auto track = ctx.project.timeline.track_of_clip(right_part);
      (void)ctx.project.remove_clip(right_part);
      // The left part takes back the full state only after the right part is removed, so the two
      // never overlap on the track.
      if (models::Clip* live = ctx.project.clip_mut(clip)) *live = std::move(before);
      if (track) ctx.project.timeline.track_mut(*track)->hand_transition(right_part, clip);
      return std::unexpected(ok.error());
    }
    right_part = *right_id;
  }
  return Handled<ClipId>{right_part, std::make_unique<SplitStep>(std::move(before), clip, right_part, at)};
}

// Splits a clip together with the linked clips that the cut passes through, then gives everything
// right of the cut a link group of its own. The left parts keep their old link.
EngineResult<Handled<ClipId>> split_linked(EditContext& ctx, ClipId clip, RationalTime at) {
  const models::Clip* named = ctx.project.clip(clip);
  if (named == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  std::vector<ClipId> crossed;
  std::vector<ClipId> after;
  for (const ClipId member : link_group(ctx.project, clip)) {
    const models::Clip* c = ctx.project.clip(member);
    if (member == clip || c == nullptr) continue;
    // With a cut at 50, a member from 50 to 90 goes over whole, one from 0 to 80 is split, and one
    // from 0 to 50 stays with the left side.
    if (c->timeline.start.value >= at.value) {
      after.push_back(member);
    } else if (c->timeline.end_value() > at.value) {
      crossed.push_back(member);
    }
  }
  auto first = split_clip(ctx, clip, at);
  // With no other member at or beyond the cut there is nothing to relink, so the plain split is
  // the result.
  if (!first || (crossed.empty() && after.empty())) return first;
  std::vector<StepPtr> steps;
  steps.push_back(std::move(first->step));
  const auto undo_all = [&] {
    // Newest first, since a later step was made on the state the earlier ones left behind.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
  };
  // The right part of the named clip goes in first, because tails.front() is the id returned at
  // the end.
  std::vector<ClipId> tails{first->id};
  for (const ClipId member : crossed) {
    auto part = split_clip(ctx, member, at);
    if (!part) {
      undo_all();
      return std::unexpected(part.error());
    }
    tails.push_back(part->id);
    steps.push_back(std::move(part->step));
  }
  tails.insert(tails.end(), after.begin(), after.end());
  auto linked = link_clips(ctx, tails);
  if (!linked) {
    undo_all();
    return std::unexpected(linked.error());
  }
  steps.push_back(std::move(*linked));
  return Handled<ClipId>{tails.front(), std::make_unique<CompoundStep>(std::move(steps))};
}

EngineResult<StepPtr> SplitStep::revert_self(EditContext& ctx) {
  // Both parts are checked before anything changes.
  if (!ctx.project.timeline.track_of_clip(right)) {
    return std::unexpected(EngineError::model(ModelError::unknown_clip(right)));
  }
  if (ctx.project.clip(clip) == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  const auto track = ctx.project.timeline.track_of_clip(right);
  (void)ctx.project.remove_clip(right);
  *ctx.project.clip_mut(clip) = std::move(before);
  // The transition the right part took over goes back to the whole clip.
  ctx.project.timeline.track_mut(*track)->hand_transition(right, clip);
  // Carries the right part's id along, so the redo recreates it under that id.
  return std::make_unique<ResplitStep>(at, clip, right);
}

EngineResult<StepPtr> ResplitStep::revert_self(EditContext& ctx) {
  auto handled = split_clip(ctx, clip, at, right);
  if (!handled) return std::unexpected(handled.error());
  return std::move(handled->step);
}

// The clip keeps its id when moved, so the undo step needs only the old start and track, both read
// before the move. MoveStep reverts through this same function and so gets its own inverse.
EngineResult<Handled<ClipId>> move_clip(EditContext& ctx, ClipId clip, TrackId to_track, RationalTime start) {
  auto track = ctx.project.timeline.track_of_clip(clip);
  const models::Clip* current = ctx.project.clip(clip);
  if (!track || current == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  const RationalTime previous = current->timeline.start;
  if (auto ok = lift(ctx.project.move_clip(clip, to_track, start)); !ok) return std::unexpected(ok.error());
  return Handled<ClipId>{clip, std::make_unique<MoveStep>(previous, clip, *track)};
}

EngineResult<StepPtr> MoveStep::revert_self(EditContext& ctx) {
  auto handled = move_clip(ctx, clip, track, start);
  if (!handled) return std::unexpected(handled.error());
  return std::move(handled->step);
}

EngineResult<StepPtr> LinkStep::revert_self(EditContext& ctx) {
  // All ids are checked before the first link is written, so an unknown clip fails the step with
  // no link changed.
  for (const auto& [id, link] : entries) {
    if (ctx.project.clip(id) == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(id)));
  }
  std::vector<std::pair<ClipId, std::optional<std::uint64_t>>> replaced;
  replaced.reserve(entries.size());
  for (const auto& [id, link] : entries) {
    models::Clip* live = ctx.project.clip_mut(id);
    // The old link is recorded just before it is overwritten; an empty one is kept too, so undoing
    // can leave a clip unlinked again.
    replaced.emplace_back(id, live->link);
    live->link = link;
  }
  return std::make_unique<LinkStep>(std::move(replaced));
}

EngineResult<StepPtr> link_clips(EditContext& ctx, const std::vector<ClipId>& clips) {
  if (clips.empty()) return std::unexpected(EngineError::model(ModelError::invalid_time_range()));
  const std::uint64_t group = models::next_link_group();
  std::vector<std::pair<ClipId, std::optional<std::uint64_t>>> entries;
  entries.reserve(clips.size());
  // A clip named twice is linked once: otherwise the undo step would record
  // the new link as the "previous" one for the second mention.
  for (ClipId id : clips) {
    if (std::none_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == id; })) {
      entries.emplace_back(id, group);
    }
  }
  // Linking is done by reverting a step that holds the new links: the revert writes them and
  // returns a step with the old ones, which is the undo.
  return revert(std::make_unique<LinkStep>(std::move(entries)), ctx);
}

}  // namespace tarvane::engine::action
