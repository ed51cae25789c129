// Roll, slip, slide and the shift of everything from a time on: the model's
// edits with the step that puts back every clip they changed.

#include <cmath>
#include <optional>
#include <vector>

#include "handlers.hpp"
#include "tarvane/models/cut_edits.hpp"
#include "tarvane/models/multicam.hpp"
#include "tarvane/models/shift_from.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

namespace {

using models::ModelError;

// Copies the clips (those that exist), runs `edit`, and returns one step
// holding every copy: each restores its whole clip, so the order of their
// reverts does not matter.
template <class F>
EngineResult<StepPtr> clips_state(EditContext& ctx, const std::vector<std::optional<ClipId>>& clips, F&& edit) {
  std::vector<models::Clip> before;
  for (const auto& id : clips) {
    if (!id) continue;
    if (const models::Clip* c = ctx.project.clip(*id)) before.push_back(*c);
  }
  if (auto ok = lift(edit()); !ok) return std::unexpected(ok.error());
  std::vector<StepPtr> steps;
  for (models::Clip& c : before) steps.push_back(std::make_unique<ClipStateStep>(std::move(c)));
  if (steps.size() == 1) return std::move(steps.front());
  return std::make_unique<CompoundStep>(std::move(steps));
}

// The edit's step, then the text's over the main lane, one step: the edit
// undone when the text cannot follow.
EngineResult<StepPtr> with_text(EditContext& ctx, EngineResult<StepPtr> edited,
                                const CutEditText& text) {
  if (!edited) return edited;
  auto followed = cut_edit_text(ctx, text);
  if (!followed) {
    (void)revert(std::move(*edited), ctx);
    return std::unexpected(followed.error());
  }
  if (!*followed) return edited;
  std::vector<StepPtr> steps;
  steps.push_back(std::move(*edited));
  steps.push_back(std::move(*followed));
  return std::make_unique<CompoundStep>(std::move(steps));
}

bool on_main_lane(const EditContext& ctx, ClipId clip) {
  const auto lane = ctx.project.timeline.main_lane();
  return lane && ctx.project.timeline.track_of_clip(clip) == lane;
}

// Whether the sound heard up to the cut between `left` and `right` plays on
// across it: a split of one take (or an angle cut of a multicam clip), where
// a roll changes what is shown but not one word that is heard.
bool heard_on_across(const models::Project& p, const models::Clip& left,
                     const models::Clip& right) {
  const models::HeardClip l(p, left);
  const models::HeardClip r(p, right);
  if (l.get() == nullptr || r.get() == nullptr) return false;
  const models::ClipSource::Media* lm = l.get()->content.media();
  const models::ClipSource::Media* rm = r.get()->content.media();
  if (lm == nullptr || rm == nullptr || lm->media != rm->media) return false;
  for (const models::Clip* c : {l.get(), r.get()}) {
    if (c->reversed || !c->speed_curve.is_constant()) return false;
  }
  if (l.get()->effective_speed() != r.get()->effective_speed()) return false;
  const double end = models::ticks_to_seconds(lm->source.start.value + lm->source.duration.value,
                                              lm->source.start.rate);
  const double start = models::ticks_to_seconds(rm->source.start.value, rm->source.start.rate);
  const models::Rational rate = p.timeline.frame_rate;
  return rate.num > 0 && std::abs(end - start) * rate.num < 0.5 * rate.den;
}

}  // namespace

EngineResult<StepPtr> roll_edit(EditContext& ctx, ClipId left, ClipId right, RationalTime at,
                                bool text_follows) {
  const models::Clip* l = ctx.project.clip(left);
  const models::Clip* r = ctx.project.clip(right);
  const std::int64_t cut = l != nullptr ? l->timeline.end_value() : at.value;
  const bool plays_on = l != nullptr && r != nullptr && heard_on_across(ctx.project, *l, *r);
  auto rolled = clips_state(ctx, {left, right},
                            [&] { return models::roll_cut(ctx.project, left, right, at); });
  if (!text_follows || plays_on || !on_main_lane(ctx, left) || at.value == cut) return rolled;
  // Later, the right clip's head goes out; earlier, the left clip's tail.
  const CutEditText::Lost lost = at.value > cut ? CutEditText::Lost{cut, at.value, true}
                                                : CutEditText::Lost{at.value, cut, false};
  return with_text(ctx, std::move(rolled), CutEditText{lost});
}

EngineResult<StepPtr> slip_clip(EditContext& ctx, ClipId clip, RationalTime offset,
                                bool text_follows) {
  const models::Clip* c = ctx.project.clip(clip);
  const models::TimeRange at =
      c != nullptr ? c->timeline : models::TimeRange{offset, {0, offset.rate}};
  auto slipped =
      clips_state(ctx, {clip}, [&] { return models::slip_clip(ctx.project, clip, offset); });
  if (!text_follows || !on_main_lane(ctx, clip) || offset.value == 0) return slipped;
  return with_text(ctx, std::move(slipped),
                   CutEditText{std::nullopt, at.start.value, at.end_value(), offset.value, true});
}

EngineResult<StepPtr> slide_clip(EditContext& ctx, ClipId clip, RationalTime start,
                                 bool text_follows) {
  const std::optional<ClipId> before = models::touching_clip_before(ctx.project, clip);
  const std::optional<ClipId> after = models::touching_clip_after(ctx.project, clip);
  const models::Clip* c = ctx.project.clip(clip);
  const models::TimeRange was =
      c != nullptr ? c->timeline : models::TimeRange{start, {0, start.rate}};
  auto slid = clips_state(ctx, {clip, before, after},
                          [&] { return models::slide_clip(ctx.project, clip, start); });
  const std::int64_t delta = start.value - was.start.value;
  if (!text_follows || !on_main_lane(ctx, clip) || delta == 0) return slid;
  // Right, the next clip's head goes out under the clip; left, the one
  // before's tail.
  CutEditText text{std::nullopt, was.start.value, was.end_value(), delta, false};
  if (delta > 0 && after)
    text.lost = CutEditText::Lost{was.end_value(), was.end_value() + delta, true};
  if (delta < 0 && before)
    text.lost = CutEditText::Lost{was.start.value + delta, was.start.value, false};
  return with_text(ctx, std::move(slid), text);
}

EngineResult<StepPtr> slip_linked(EditContext& ctx, ClipId clip, RationalTime offset,
                                  bool text_follows) {
  return each_linked(ctx, clip,
                     [&](ClipId member) { return slip_clip(ctx, member, offset, text_follows); });
}

EngineResult<StepPtr> slide_linked(EditContext& ctx, ClipId clip, RationalTime start,
                                   bool text_follows) {
  const models::Clip* c = ctx.project.clip(clip);
  if (c == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  const std::int64_t delta = start.value - c->timeline.start.value;
  return each_linked(ctx, clip, [&](ClipId member) -> EngineResult<StepPtr> {
    const models::Clip* m = ctx.project.clip(member);
    if (m == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(member)));
    return slide_clip(ctx, member, RationalTime{m->timeline.start.value + delta, start.rate},
                      text_follows);
  });
}

EngineResult<StepPtr> shift_clips_from(EditContext& ctx, RationalTime from, RationalTime delta) {
  std::vector<std::optional<ClipId>> moving;
  for (ClipId id : models::clips_from(ctx.project, from)) moving.emplace_back(id);
  return clips_state(ctx, moving, [&] { return models::shift_clips_from(ctx.project, from, delta); });
}

}  // namespace tarvane::engine::action
