// Clip property edits: speed, pitch, ramps, noise reduction, audio, crop,
// effects, transitions and keyframes.

#include <algorithm>
#include <cmath>
#include <functional>

#include "tarvane/models/effect_catalog.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;

namespace {

// One action per member of the clip's link group (or the clip alone), as one
// undo step; the first failure rolls the whole command back.
template <class Make>
void linked_edit(engine::Engine& engine, const std::string& text, bool linkage, WorkerContext& ctx,
                 std::string_view word, std::string_view failed, Make make, const std::function<void(std::size_t)>& ok) {
  const auto id = parse_id(text);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", word, text);
    return;
  }
  const ClipId clip{*id};
  const std::vector<ClipId> targets = linkage ? link_group(engine, clip) : std::vector<ClipId>{clip};
  engine.begin_history_group();
  for (ClipId target : targets) {
    if (auto r = apply_action(engine, make(target)); !r) {
      wlog()->error("{} failed: {} clip_id={}", failed, r.error(), target.value);
      engine.rollback_history_group();
      publish_projection(engine, ctx.sink);
      return;
    }
  }
  engine.end_history_group();
  ok(targets.size());
  publish_projection(engine, ctx.sink);
}

// One action on one clip; logs and publishes on success only.
void single_edit(engine::Engine& engine, const std::string& text, WorkerContext& ctx, std::string_view word,
                 std::string_view failed, std::string_view done,
                 const std::function<engine::Action(ClipId)>& make) {
  const auto id = parse_id(text);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", word, text);
    return;
  }
  if (auto r = apply_action(engine, make(ClipId{*id})); !r) {
    wlog()->error("{} failed: {} clip_id={}", failed, r.error(), *id);
    return;
  }
  wlog()->info("{} clip_id={}", done, *id);
  publish_projection(engine, ctx.sink);
}

RationalTime seconds_to_ticks(float seconds, models::Rational rate) {
  const double ticks = std::isfinite(seconds) && seconds > 0.0f
                           ? std::round(static_cast<double>(seconds) * rate.num / std::max(rate.den, 1))
                           : 0.0;
  return RationalTime{static_cast<std::int64_t>(std::min(ticks, 9.0e18)), rate};
}

}  // namespace

std::vector<TickKeyframe> keyframes_at(const models::AnimatedTransform& transform, std::int64_t tick) {
  std::vector<TickKeyframe> out;
  if (const auto* keys = transform.position.keyframes()) {
    for (const auto& k : *keys) {
      if (k.t == tick) out.push_back({models::ClipParam::position(), models::ParamValue::vec2(k.v.x, k.v.y), k.e});
    }
  }
  const std::pair<models::ClipParam, const models::Param*> scalars[] = {
      {models::ClipParam::scale(), &transform.scale},
      {models::ClipParam::rotation(), &transform.rotation},
      {models::ClipParam::opacity(), &transform.opacity}};
  for (const auto& [param, values] : scalars) {
    if (const auto* keys = values->keyframes()) {
      for (const auto& k : *keys) {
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
                            std::optional<std::int64_t> to_tick, models::Rational rate, WorkerContext& ctx) {
  const std::string_view word = to_tick ? "retime-keyframes" : "remove-keyframes";
  const auto id = parse_id(text);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", word, text);
    return;
  }
  if (to_tick && *to_tick == tick) return;
  const models::Clip* clip = engine.project().clip(ClipId{*id});
  if (clip == nullptr) {
    wlog()->error("{} ignored: clip not on the timeline clip_id={}", word, *id);
    return;
  }
  const std::int64_t start = clip->timeline.start.value;
  const auto entries = keyframes_at(clip->transform, tick - start);
  if (entries.empty()) {
    wlog()->error("{} ignored: no keyframes at tick clip_id={} {}={}", word, *id, to_tick ? "from_tick" : "tick",
                  tick);
    return;
  }
  engine.begin_history_group();
  for (const TickKeyframe& k : entries) {
    const auto kind = static_cast<int>(k.param.kind);
    if (auto r = apply_action(engine, engine::act::RemoveParamKeyframe{ClipId{*id}, k.param, RationalTime{tick, rate}});
        !r) {
      wlog()->error("{}: {} clip_id={} param={}",
                    to_tick ? "retime keyframes failed removing" : "remove keyframes failed", r.error(), *id, kind);
      engine.rollback_history_group();
      return;
    }
    if (!to_tick) continue;
    if (auto r = apply_action(engine, engine::act::SetParamKeyframe{ClipId{*id}, k.param, RationalTime{*to_tick, rate},
                                                                    k.value, k.easing});
        !r) {
      wlog()->error("retime keyframes failed setting: {} clip_id={} param={}", r.error(), *id, kind);
      engine.rollback_history_group();
      return;
    }
  }
  engine.end_history_group();
  if (to_tick) {
    wlog()->info("retimed keyframes clip_id={} from_tick={} to_tick={}", *id, tick, *to_tick);
  } else {
    wlog()->info("removed keyframes at tick clip_id={} tick={}", *id, tick);
  }
  publish_projection(engine, ctx.sink);
}

}  // namespace

void handle_set_clip_speed(engine::Engine& engine, const cmd::SetClipSpeed& c, bool linkage, WorkerContext& ctx) {
  linked_edit(
      engine, c.clip, linkage, ctx, "set-clip-speed", "set clip speed",
      [&](ClipId id) -> engine::Action { return engine::act::SetClipSpeed{id, {c.num, c.den}, c.reversed}; },
      [&](std::size_t n) {
        wlog()->info("retimed clip clip_id={} num={} den={} reversed={} clips={}", c.clip, c.num, c.den, c.reversed,
                     n);
      });
}

void handle_set_clip_pitch(engine::Engine& engine, const cmd::SetClipPitch& c, bool linkage, WorkerContext& ctx) {
  linked_edit(
      engine, c.clip, linkage, ctx, "set-clip-pitch", "set clip pitch",
      [&](ClipId id) -> engine::Action { return engine::act::SetClipPitch{id, c.preserve}; },
      [&](std::size_t n) { wlog()->info("set clip pitch clip_id={} preserve={} clips={}", c.clip, c.preserve, n); });
}

void handle_set_denoise(engine::Engine& engine, const cmd::SetDenoise& c, bool linkage, WorkerContext& ctx) {
  linked_edit(
      engine, c.clip, linkage, ctx, "set-denoise", "set denoise",
      [&](ClipId id) -> engine::Action { return engine::act::SetDenoise{id, c.denoise}; },
      [&](std::size_t n) { wlog()->info("set clip denoise clip_id={} denoise={} clips={}", c.clip, c.denoise, n); });
}

void handle_set_speed_curve(engine::Engine& engine, const cmd::SetSpeedCurve& c, bool linkage, WorkerContext& ctx) {
  const std::size_t points = c.points && c.points->keyframes() ? c.points->keyframes()->size() : 0;
  linked_edit(
      engine, c.clip, linkage, ctx, "set-speed-curve", "set speed curve",
      [&](ClipId id) -> engine::Action { return engine::act::SetSpeedCurve{id, c.points}; },
      [&](std::size_t n) { wlog()->info("set speed ramp clip_id={} points={} clips={}", c.clip, points, n); });
}

void handle_set_speed_curve_point(engine::Engine& engine, const cmd::SetSpeedCurvePoint& c, bool linkage,
                                  WorkerContext& ctx) {
  const auto id = parse_id(c.clip);
  if (!id) {
    wlog()->error("set-speed-curve-point ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  const models::Clip* clip = engine.project().clip(ClipId{*id});
  if (clip == nullptr) {
    wlog()->error("set-speed-curve-point ignored: unknown clip clip_id={}", *id);
    return;
  }
  // Clamping cannot make a NaN usable; refuse it and infinities alike.
  if (!std::isfinite(c.value)) {
    wlog()->warn("set-speed-curve-point ignored: speed not finite clip_id={} index={}", *id, c.index);
    return;
  }
  models::Param curve = clip->speed_curve;
  auto* keys = curve.keyframes();
  if (keys == nullptr || c.index < 0 || static_cast<std::uint64_t>(c.index) >= keys->size()) {
    wlog()->warn("set-speed-curve-point ignored: index out of range clip_id={} index={}", *id, c.index);
    return;
  }
  (*keys)[static_cast<std::size_t>(c.index)].v = std::clamp(c.value, 0.05f, 100.0f);
  handle_set_speed_curve(engine, cmd::SetSpeedCurve{c.clip, std::move(curve)}, linkage, ctx);
}

void handle_clip_property(engine::Engine& engine, const PreviewCommand& command, WorkerContext& ctx) {
  const models::Rational rate = ctx.tl_rate;
  if (const auto* c = std::get_if<cmd::SetClipAudio>(&command)) {
    single_edit(engine, c->clip, ctx, "set-clip-audio", "set clip audio", "set clip audio", [&](ClipId id) {
      return engine::act::SetClipAudio{id, c->volume, seconds_to_ticks(c->fade_in_s, rate),
                                       seconds_to_ticks(c->fade_out_s, rate)};
    });
  } else if (const auto* c = std::get_if<cmd::DuckUnderVoice>(&command)) {
    const auto id = parse_id(c->music);
    if (!id) {
      wlog()->error("duck ignored: unparsable clip id clip={}", c->music);
      return;
    }
    std::vector<ClipId> voice;
    const auto& tl = engine.project().timeline;
    for (models::TrackId tid : tl.order) {
      const models::Track* t = tl.track(tid);
      if (t == nullptr || !t->duck_source) continue;
      for (const models::Clip* clip : t->clips_sorted()) voice.push_back(clip->id);
    }
    engine::act::Duck duck;
    duck.voice = std::move(voice);
    duck.music = {ClipId{*id}};
    if (auto r = apply_action(engine, duck); !r) {
      wlog()->error("duck under voice failed: {} clip_id={}", r.error(), *id);
      return;
    }
    wlog()->info("ducked music under voice clip_id={}", *id);
    publish_projection(engine, ctx.sink);
  } else if (const auto* c = std::get_if<cmd::DetectBeats>(&command)) {
    single_edit(engine, c->clip, ctx, "detect-beats", "detect beats", "detected beats",
                [](ClipId id) { return engine::act::DetectBeats{id}; });
  } else if (const auto* c = std::get_if<cmd::ClearBeats>(&command)) {
    single_edit(engine, c->clip, ctx, "clear-beats", "clear beats", "cleared beats",
                [](ClipId id) { return engine::act::ClearBeats{id}; });
  } else if (const auto* c = std::get_if<cmd::SetClipCrop>(&command)) {
    single_edit(engine, c->clip, ctx, "set-clip-crop", "set clip crop", "set clip crop",
                [&](ClipId id) { return engine::act::SetClipCrop{id, c->crop, c->flip_h, c->flip_v}; });
  } else if (const auto* c = std::get_if<cmd::AddEffect>(&command)) {
    single_edit(engine, c->clip, ctx, "add-effect", "add effect", "added effect",
                [&](ClipId id) { return engine::act::AddEffect{id, c->effect_id}; });
  } else if (const auto* c = std::get_if<cmd::RemoveEffect>(&command)) {
    if (c->index < 0) {
      wlog()->warn("remove-effect ignored: negative index index={}", c->index);
      return;
    }
    single_edit(engine, c->clip, ctx, "remove-effect", "remove effect", "removed effect", [&](ClipId id) {
      return engine::act::RemoveEffect{id, static_cast<std::size_t>(c->index)};
    });
  } else if (const auto* c = std::get_if<cmd::SetEffectParam>(&command)) {
    const auto id = parse_id(c->clip);
    const models::Clip* clip = id ? engine.project().clip(ClipId{*id}) : nullptr;
    std::optional<std::size_t> param;
    if (clip != nullptr && c->index >= 0 && static_cast<std::size_t>(c->index) < clip->effects.size()) {
      if (const auto* def = models::effect_catalog::find(clip->effects[static_cast<std::size_t>(c->index)].effect_id)) {
        for (std::size_t i = 0; i < def->params.size(); ++i) {
          if (def->params[i].id == c->param) param = i;
        }
      }
    }
    if (!param) {
      wlog()->warn("set-effect-param ignored: unknown effect parameter clip={} param={}", c->clip, c->param);
      return;
    }
    single_edit(engine, c->clip, ctx, "set-effect-param", "set effect param", "set effect param", [&](ClipId cid) {
      return engine::act::SetEffectParam{cid, static_cast<std::size_t>(c->index), *param, c->value};
    });
  } else if (const auto* c = std::get_if<cmd::AddTransition>(&command)) {
    single_edit(engine, c->clip, ctx, "add-transition", "add transition", "added transition",
                [&](ClipId id) { return engine::act::AddTransition{id, c->transition_id}; });
  } else if (const auto* c = std::get_if<cmd::RemoveTransition>(&command)) {
    single_edit(engine, c->clip, ctx, "remove-transition", "remove transition", "removed transition",
                [](ClipId id) { return engine::act::RemoveTransition{id}; });
  } else if (const auto* c = std::get_if<cmd::SetTransitionDuration>(&command)) {
    single_edit(engine, c->clip, ctx, "set-transition-duration", "set transition duration",
                "set transition duration", [&](ClipId id) { return engine::act::SetTransition{id, c->duration}; });
  } else if (const auto* c = std::get_if<cmd::SetParamKeyframe>(&command)) {
    single_edit(engine, c->clip, ctx, "set-param-keyframe", "set param keyframe", "set param keyframe",
                [&](ClipId id) {
                  return engine::act::SetParamKeyframe{id, c->param, RationalTime{c->tick, rate}, c->value, c->easing};
                });
  } else if (const auto* c = std::get_if<cmd::RemoveParamKeyframe>(&command)) {
    single_edit(engine, c->clip, ctx, "remove-param-keyframe", "remove param keyframe", "removed param keyframe",
                [&](ClipId id) { return engine::act::RemoveParamKeyframe{id, c->param, RationalTime{c->tick, rate}}; });
  } else if (const auto* c = std::get_if<cmd::RetimeKeyframes>(&command)) {
    keyframes_at_tick_edit(engine, c->clip, c->from_tick, c->to_tick, rate, ctx);
  } else if (const auto* c = std::get_if<cmd::RemoveKeyframes>(&command)) {
    keyframes_at_tick_edit(engine, c->clip, c->tick, std::nullopt, rate, ctx);
  }
}

}  // namespace tarvane::workers
