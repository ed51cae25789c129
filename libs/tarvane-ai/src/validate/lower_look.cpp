// Lowering of the edits that change how a clip looks: transform, crop, effects,
// transitions and keyframed properties.

#include <fmt/format.h>

#include <cmath>

#include "tarvane/ai/validate/clip_checks.hpp"
#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/ai/validate/shared_checks.hpp"
#include "tarvane/models/effect_catalog.hpp"
#include "validate/lower.hpp"

namespace tarvane::ai::validate::lower {

namespace act = engine::act;
using models::ClipId;

namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point at a
// newly added one. The return after the switch takes a value outside the enumerators and falls
// back to position.
models::ClipParam to_clip_param(wire::WireClipParam param) {
  switch (param) {
    case wire::WireClipParam::Position:
      return models::ClipParam::position();
    case wire::WireClipParam::Scale:
      return models::ClipParam::scale();
    case wire::WireClipParam::Rotation:
      return models::ClipParam::rotation();
    case wire::WireClipParam::Opacity:
      return models::ClipParam::opacity();
    case wire::WireClipParam::Volume:
      return models::ClipParam::volume();
  }
  return models::ClipParam::position();
}

// An edit that names no easing gets a linear one.
models::Easing to_easing(std::optional<wire::WireEasing> easing) {
  if (!easing) return models::Easing::linear();
  switch (*easing) {
    case wire::WireEasing::Linear:
      return models::Easing::linear();
    case wire::WireEasing::EaseIn:
      return models::Easing::ease_in();
    case wire::WireEasing::EaseOut:
      return models::Easing::ease_out();
    case wire::WireEasing::EaseInOut:
      return models::Easing::ease_in_out();
  }
  return models::Easing::linear();
}

// Merges an optional field of an edit with the clip's present value: a field left out keeps
// `current`.
float value_or(std::optional<double> value, float current) {
  return value ? to_f32(*value) : current;
}

}  // namespace

Result edit(const wire::SetClipTransform& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  // The action carries a complete transform, so fields left out need a value from somewhere: they
  // take the clip's transform sampled at tick 0. On an animated clip that is the value at that
  // tick, not at a later keyframe.
  const models::ClipTransform now = clip->transform.sample_at_tick(0);
  models::ClipTransform t;
  t.position = {value_or(e.position_x, now.position.x), value_or(e.position_y, now.position.y)};
  t.anchor_point = {value_or(e.anchor_x, now.anchor_point.x),
                    value_or(e.anchor_y, now.anchor_point.y)};
  t.scale = value_or(e.scale, now.scale);
  t.rotation = value_or(e.rotation, now.rotation);
  t.opacity = value_or(e.opacity, now.opacity);
  // Runs on the merged transform, so the values taken over from the clip are checked along with
  // the new ones.
  if (auto ok = models::AnimatedTransform::validate(t); !ok) {
    return std::unexpected(fmt::format("invalid transform: {}", ok.error().text));
  }
  return act::SetClipTransform{ClipId{e.clip}, t, std::nullopt};
}

Result edit(const wire::SetClipCrop& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  const models::Clip& c = *clip;
  if (const models::Track* track = track_of(p, c);
      track && track->kind == models::TrackKind::Audio) {
    return std::unexpected(
        fmt::format("clip {} is on an audio lane; there is no frame to crop", e.clip));
  }
  const models::CropRect& now = c.crop;
  auto left = TARVANE_TRY(crop_fraction("left", e.left, now.x));
  auto top = TARVANE_TRY(crop_fraction("top", e.top, now.y));
  // The clip stores an origin and a size while the edit speaks of edges, so the present right edge
  // is worked out: x 0.1 and width 0.7 give 0.2. check_crop turns the edges back into a rectangle.
  auto right = TARVANE_TRY(crop_fraction("right", e.right, 1.0f - now.x - now.w));
  auto bottom = TARVANE_TRY(crop_fraction("bottom", e.bottom, 1.0f - now.y - now.h));
  auto crop = TARVANE_TRY(check_crop(left, top, right, bottom));
  return act::SetClipCrop{ClipId{e.clip}, crop, e.flip_h.value_or(c.flip_h),
                          e.flip_v.value_or(c.flip_v)};
}

Result edit(const wire::AddEffect& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  // The lane is tested only when the clip has a track; a clip without one goes on to the effect
  // lookup.
  if (const models::Track* track = track_of(p, *clip)) {
    TARVANE_TRY(check_visual_lane(*track, *clip, "effects need a visual frame"));
  }
  if (models::effect_catalog::find(e.effect) == nullptr) {
    return std::unexpected(
        fmt::format("unknown effect '{}'; available effects: {}", e.effect, effect_ids()));
  }
  return act::AddEffect{ClipId{e.clip}, e.effect};
}

Result edit(const wire::RemoveEffect& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  // Called for its refusal alone; the action carries the index, not the effect found.
  TARVANE_TRY(check_effect_index(*clip, e.index));
  return act::RemoveEffect{ClipId{e.clip}, e.index};
}

Result edit(const wire::SetEffectParam& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  auto effect = TARVANE_TRY(check_effect_index(*clip, e.index));
  // The effect on the clip gives just its id; the parameter names and limits come from the
  // catalog, where a stored id may be absent.
  const models::EffectDef* def = models::effect_catalog::find(effect->effect_id);
  if (def == nullptr) {
    return std::unexpected(
        fmt::format("effect '{}' on clip {} is not in the catalog", effect->effect_id, e.clip));
  }
  auto index = TARVANE_TRY(param_index(*def, e.param));
  const models::EffectParamDef& param = def->params[index];
  // Both limits are allowed. The comparison is done in double, before the value is narrowed: with
  // a maximum of 1, a value of 1.00000001 is refused, although it would round to exactly 1 as a
  // float.
  const bool in_range = std::isfinite(e.value) && static_cast<double>(param.min) <= e.value &&
                        e.value <= static_cast<double>(param.max);
  if (!in_range) {
    return std::unexpected(fmt::format("{} must be between {} and {} (got {})", e.param,
                                       plain_number_f32(param.min), plain_number_f32(param.max),
                                       plain_number(e.value)));
  }
  return act::SetEffectParam{ClipId{e.clip}, e.index, index, to_f32(e.value)};
}

Result edit(const wire::AddTransition& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  const models::Track* track = track_of(p, *clip);
  if (track) {
    TARVANE_TRY(check_visual_lane(*track, *clip, "transitions need a visual frame"));
  }
  // The names in the message are written out by hand, so a transition added to the catalog has to
  // be added to this text too.
  if (models::transition_catalog::find(e.transition) == nullptr) {
    return std::unexpected(
        fmt::format("unknown transition '{}'; available transitions: crossfade, dip_to_black, "
                    "dip_to_white, wipe_left, "
                    "wipe_right, wipe_up, wipe_down, slide",
                    e.transition));
  }
  // A clip without a track has no neighbours, so it gets the same refusal as one with nothing at
  // its right edge.
  if (track == nullptr || !has_butting_clip(*track, *clip)) {
    return std::unexpected(fmt::format(
        "clip {} has no clip butting against its right edge to transition into", e.clip));
  }
  return act::AddTransition{ClipId{e.clip}, e.transition};
}

namespace {
// Finds the transition after the clip, giving the same message whether the clip has no track or
// its track has no transition there. Both edits below need it to exist before they remove or
// change it.
Checked<const models::Transition*> right_cut(const Project& p, const models::Clip& clip) {
  if (const models::Track* track = track_of(p, clip)) return check_right_transition(*track, clip);
  return std::unexpected(fmt::format("clip {} has no transition at its right cut", clip.id.value));
}
}  // namespace

Result edit(const wire::RemoveTransition& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  TARVANE_TRY(right_cut(p, *clip));
  return act::RemoveTransition{ClipId{e.clip}};
}

Result edit(const wire::SetTransition& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  TARVANE_TRY(right_cut(p, *clip));
  if (!(std::isfinite(e.seconds) && e.seconds > 0.0)) {
    return std::unexpected(
        fmt::format("transition duration must be positive (got {}s)", plain_number(e.seconds)));
  }
  auto ticks = TARVANE_TRY(seconds_to_time("duration", e.seconds, p.timeline.frame_rate));
  // A positive duration far shorter than a tick can convert to 0 ticks, so it is raised to 1.
  return act::SetTransition{ClipId{e.clip}, std::max<std::int64_t>(ticks.value, 1)};
}

Result edit(const wire::SetParamKeyframe& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  // Refuses a time outside the clip before the value is looked at, so with both wrong the message
  // is about the time.
  auto at = TARVANE_TRY(keyframe_time(*clip, e.at, p.timeline.frame_rate));
  auto value = TARVANE_TRY(param_value(e.param, e.value, e.position));
  return act::SetParamKeyframe{ClipId{e.clip}, to_clip_param(e.param), at, value,
                               to_easing(e.easing)};
}

Result edit(const wire::RemoveParamKeyframe& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  // Just the position is checked; whether a keyframe of this parameter sits there is not looked up
  // here.
  auto at = TARVANE_TRY(keyframe_time(*clip, e.at, p.timeline.frame_rate));
  return act::RemoveParamKeyframe{ClipId{e.clip}, to_clip_param(e.param), at};
}

Result edit(const wire::SetParamConstant& e, const Project& p) {
  // The clip itself is not used afterwards; the lookup is there to refuse an edit on a clip that
  // cannot be edited. No time is needed, as the value is not tied to a keyframe.
  TARVANE_TRY(find_editable_clip(p, e.clip));
  auto value = TARVANE_TRY(param_value(e.param, e.value, e.position));
  return act::SetParamConstant{ClipId{e.clip}, to_clip_param(e.param), value};
}

}  // namespace tarvane::ai::validate::lower
