// Keyframe edits, and the routing of the clip-property commands that the
// dispatch hands over as a group (audio, beats, crop, effects, transitions,
// keyframes) to their handlers.

#include <functional>

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;

namespace {

// One action on one clip; logs, and publishes on success or refuses the
// edit (`asked`, refusals.hpp).
void single_edit(engine::Engine& engine, const std::string& text, WorkerContext& ctx,
                 std::string_view word, std::string_view failed, std::string_view done,
                 std::string_view asked, const std::function<engine::Action(ClipId)>& make) {
  // The text is parsed before an action is built, so `make` receives a real number. Unparsable
  // text ends with a log entry alone: neither refuse_edit nor publish_projection runs for it.
  const auto id = parse_id(text);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", word, text);
    return;
  }
  // `make` runs here, before single_edit returns, which is why the callers' lambdas may capture
  // the command and the rate by reference. It must not be stored for later. One action needs no
  // history group around it, unlike the edits in keyframes_at_tick_edit.
  if (auto r = apply_action(engine, make(ClipId{*id})); !r) {
    wlog()->error("{} failed: {} clip_id={}", failed, r.error(), *id);
    refuse_edit(engine, ctx.sink, asked, r.error());
    return;
  }
  wlog()->info("{} clip_id={}", done, *id);
  publish_projection(engine, ctx.sink);
}

}  // namespace

// `tick` counts from the clip's own start, not from the timeline's. The result lists position
// first, then scale, rotation and opacity, and is empty when none of them has a key exactly there;
// a key one tick away does not count.
std::vector<TickKeyframe> keyframes_at(const models::AnimatedTransform& transform,
                                       std::int64_t tick) {
  std::vector<TickKeyframe> out;
  // A null pointer means that the parameter has no keyframes, and it adds nothing. Position stands
  // apart from the table below because its value has two components and needs vec2.
  if (const auto* keys = transform.position.keyframes()) {
    for (const auto& k : *keys) {
      if (k.t == tick)
        out.push_back({models::ClipParam::position(), models::ParamValue::vec2(k.v.x, k.v.y), k.e});
    }
  }
  const std::pair<models::ClipParam, const models::Param*> scalars[] = {
      {models::ClipParam::scale(), &transform.scale},
      {models::ClipParam::rotation(), &transform.rotation},
      {models::ClipParam::opacity(), &transform.opacity}};
  for (const auto& [param, values] : scalars) {
    if (const auto* keys = values->keyframes()) {
      for (const auto& k : *keys) {
        // The scan goes on after a match, so should a list hold two keys at this tick, both are
        // returned and both are edited.
        if (k.t == tick) out.push_back({param, models::ParamValue::scalar(k.v), k.e});
      }
    }
  }
  return out;
}

namespace {

// Moves (to_tick present) or removes every transform keyframe at one
// timeline tick of a clip, as one undo step.
void keyframes_at_tick_edit(engine::Engine& engine, const std::string& text, std::int64_t tick,
                            std::optional<std::int64_t> to_tick, models::Rational rate,
                            WorkerContext& ctx) {
  // The presence of `to_tick` selects the mode for the whole function: the words of the logs and
  // of the refusal, and whether a set follows each removal.
  const std::string_view word = to_tick ? "retime-keyframes" : "remove-keyframes";
  const std::string_view asked = to_tick ? "move the keyframes" : "remove the keyframes";
  const auto id = parse_id(text);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", word, text);
    return;
  }
  // A move onto the same tick changes nothing. Leaving before the history group opens keeps an
  // empty step out of the undo history.
  if (to_tick && *to_tick == tick) return;
  const models::Clip* clip = engine.project().clip(ClipId{*id});
  if (clip == nullptr) {
    wlog()->error("{} ignored: clip not on the timeline clip_id={}", word, *id);
    return;
  }
  // Stored key times are relative to the clip, while the actions below take timeline ticks. For a
  // clip starting at 100 and a tick of 130, the lookup uses 30 but RemoveParamKeyframe gets 130.
  const std::int64_t start = clip->timeline.start.value;
  // All keys are gathered before the first edit, with the value and easing that the later set
  // needs once the key itself is gone. `clip` is not read after this line, so the actions may
  // change the project beneath it.
  const auto entries = keyframes_at(clip->transform, tick - start);
  if (entries.empty()) {
    wlog()->error("{} ignored: no keyframes at tick clip_id={} {}={}", word, *id,
                  to_tick ? "from_tick" : "tick", tick);
    return;
  }
  // From here on each way out must end the group or roll it back. The checks that can reject the
  // request without an edit all stand above.
  engine.begin_history_group();
  for (const TickKeyframe& k : entries) {
    const auto kind = static_cast<int>(k.param.kind);
    // Each parameter is finished before the next. Moving position and opacity from 30 to 45 runs:
    // remove position at 30, set it at 45, remove opacity at 30, set it at 45.
    if (auto r = apply_action(engine, engine::act::RemoveParamKeyframe{ClipId{*id}, k.param,
                                                                       RationalTime{tick, rate}});
        !r) {
      wlog()->error("{}: {} clip_id={} param={}",
                    to_tick ? "retime keyframes failed removing" : "remove keyframes failed",
                    r.error(), *id, kind);
      // A failure on a later parameter also takes back the ones already done, so the clip does not
      // keep half of its keys at the old tick and half at the new one.
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, asked, r.error());
      return;
    }
    if (!to_tick) continue;
    if (auto r = apply_action(
            engine, engine::act::SetParamKeyframe{ClipId{*id}, k.param,
                                                  RationalTime{*to_tick, rate}, k.value, k.easing});
        !r) {
      wlog()->error("retime keyframes failed setting: {} clip_id={} param={}", r.error(), *id,
                    kind);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, asked, r.error());
      return;
    }
  }
  // The group is closed before the projection is published, so what goes out describes the
  // finished edit.
  engine.end_history_group();
  if (to_tick) {
    wlog()->info("retimed keyframes clip_id={} from_tick={} to_tick={}", *id, tick, *to_tick);
  } else {
    wlog()->info("removed keyframes at tick clip_id={} tick={}", *id, tick);
  }
  publish_projection(engine, ctx.sink);
}

}  // namespace

// Picks the handler by the type the variant holds. A command of a type not listed falls through
// the chain with no edit and no log entry, so a new clip-property command needs its own branch
// here.
void handle_clip_property(engine::Engine& engine, const PreviewCommand& command,
                          WorkerContext& ctx) {
  // Keyframe commands carry bare ticks, and this rate turns them into RationalTime. The lambdas
  // below hold it by reference, which works because single_edit calls them before it returns.
  const models::Rational rate = ctx.tl_rate;
  if (const auto* c = std::get_if<cmd::SetClipAudio>(&command)) {
    handle_set_clip_audio(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::DuckUnderVoice>(&command)) {
    handle_duck_under_voice(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::DetectBeats>(&command)) {
    handle_detect_beats(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::ClearBeats>(&command)) {
    handle_clear_beats(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::SetClipCrop>(&command)) {
    handle_set_clip_crop(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::AddEffect>(&command)) {
    handle_add_effect(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::RemoveEffect>(&command)) {
    handle_remove_effect(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::SetEffectParam>(&command)) {
    handle_set_effect_param(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::AddTransition>(&command)) {
    handle_add_transition(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::RemoveTransition>(&command)) {
    handle_remove_transition(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::SetTransitionDuration>(&command)) {
    handle_set_transition_duration(engine, *c, ctx);
  } else if (const auto* c = std::get_if<cmd::SetParamKeyframe>(&command)) {
    single_edit(engine, c->clip, ctx, "set-param-keyframe", "set param keyframe",
                "set param keyframe", "set the keyframe", [&](ClipId id) {
                  return engine::act::SetParamKeyframe{id, c->param, RationalTime{c->tick, rate},
                                                       c->value, c->easing};
                });
  } else if (const auto* c = std::get_if<cmd::RemoveParamKeyframe>(&command)) {
    single_edit(
        engine, c->clip, ctx, "remove-param-keyframe", "remove param keyframe",
        "removed param keyframe", "remove the keyframe", [&](ClipId id) {
          return engine::act::RemoveParamKeyframe{id, c->param, RationalTime{c->tick, rate}};
        });
  } else if (const auto* c = std::get_if<cmd::RetimeKeyframes>(&command)) {
    keyframes_at_tick_edit(engine, c->clip, c->from_tick, c->to_tick, rate, ctx);
  } else if (const auto* c = std::get_if<cmd::RemoveKeyframes>(&command)) {
    // The empty target turns the shared function into a plain removal; RetimeKeyframes above takes
    // the same path with a tick to set the keys at.
    keyframes_at_tick_edit(engine, c->clip, c->tick, std::nullopt, rate, ctx);
  }
}

}  // namespace tarvane::workers
