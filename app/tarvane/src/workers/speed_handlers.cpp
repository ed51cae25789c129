// Clip speed with reverse, pitch lock and speed ramps (presets and single
// points), each applied to the clip's link group as one undo step. With the
// magnet on, a retime that touches the main lane ripples it; the engine
// orders the group's retimes, as it does the assistant's.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "tarvane/engine/lane_retime.hpp"
#include "workers/gone_transitions.hpp"
#include "workers/handlers.hpp"
#include "workers/linked_edit.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;

namespace {

// The retime `make(clip, later)` asks, which the engine applies to the
// clip's link group with Link on (the action's with_links) as one undo
// step. With the magnet on, a retime that reaches the main lane keeps that
// lane packed (engine::retime_lane_clip): the lane's clip moves the clips
// after it by its change in length, and their partners on other tracks with
// them, so the lane closes up or makes room and every picture keeps its
// sound beside it. Elsewhere the clips after it stay and a retime into one
// is refused. A notice tells of any transition the retime took away
// (gone_transitions.hpp).
void linked_retime(engine::Engine& engine, std::string_view clip, bool linkage, bool magnet,
                   WorkerContext& ctx, const LinkedEditWords& words,
                   const std::function<engine::Action(ClipId, models::LaterClips)>& make,
                   const std::function<void(ClipId, std::size_t)>& done) {
  const auto named = linked_edit_clip(engine, clip, linkage, ctx, words);
  if (!named) return;
  const models::LaterClips later =
      engine::retime_lane_clip(engine.project(), *named, linkage, magnet)
          ? models::LaterClips::Follow
          : models::LaterClips::Stay;
  const std::size_t clips = linkage ? link_group(engine, *named).size() : 1;
  // A retime that parts two clips takes the transition between them, which
  // the timeline shows away from the inspector where the edit was made.
  telling_transitions_gone(engine, ctx.sink, [&] {
    if (auto out = engine.apply(make(*named, later)); !out) {
      refuse_linked_edit(engine, ctx, words, out.error().message(),
                         out.error().refused_clip().value_or(*named));
      return;
    }
    done(*named, clips);
    publish_projection(engine, ctx.sink);
  });
}

}  // namespace

void handle_set_clip_speed(engine::Engine& engine, const cmd::SetClipSpeed& c, bool linkage,
                           bool magnet, WorkerContext& ctx) {
  linked_retime(
      engine, c.clip, linkage, magnet, ctx,
      {"set-clip-speed", "set clip speed", "change the clip's speed"},
      [&](ClipId id, models::LaterClips later) -> engine::Action {
        return engine::act::SetClipSpeed{id, {c.num, c.den}, c.reversed, later, linkage};
      },
      [&](ClipId id, std::size_t n) {
        wlog()->info("retimed clip clip_id={} num={} den={} reversed={} clips={}", id.value, c.num,
                     c.den, c.reversed, n);
      });
}

void handle_set_clip_pitch(engine::Engine& engine, const cmd::SetClipPitch& c, bool linkage,
                           WorkerContext& ctx) {
  linked_edit(
      engine, c.clip, linkage, ctx, {"set-clip-pitch", "set clip pitch", "change the clip's pitch"},
      [&](ClipId id) -> engine::Action {
        return engine::act::SetClipPitch{id, c.preserve};
      },
      [&](ClipId id, std::size_t n) {
        wlog()->info("set clip pitch clip_id={} preserve={} clips={}", id.value, c.preserve, n);
      });
}

void handle_set_speed_curve(engine::Engine& engine, const cmd::SetSpeedCurve& c, bool linkage,
                            bool magnet, WorkerContext& ctx) {
  const auto* keys = c.points ? c.points->keyframes() : nullptr;
  const std::size_t points = keys != nullptr ? keys->size() : 0;
  linked_retime(
      engine, c.clip, linkage, magnet, ctx,
      {"set-speed-curve", "set speed curve", "change the clip's speed ramp"},
      [&](ClipId id, models::LaterClips later) -> engine::Action {
        return engine::act::SetSpeedCurve{id, c.points, later, c.span, linkage};
      },
      [&](ClipId id, std::size_t n) {
        wlog()->info("set speed ramp clip_id={} points={} clips={}", id.value, points, n);
      });
}

void handle_set_speed_curve_point(engine::Engine& engine, const cmd::SetSpeedCurvePoint& c,
                                  bool linkage, bool magnet, WorkerContext& ctx) {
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
    wlog()->warn("set-speed-curve-point ignored: speed not finite clip_id={} index={}", *id,
                 c.index);
    return;
  }
  // The index is unsigned on this side: a negative one is beyond any ramp.
  const auto index = static_cast<std::uint64_t>(c.index);
  models::Param curve = clip->speed_curve;
  auto* keys = curve.keyframes();
  if (keys == nullptr || index >= keys->size()) {
    wlog()->warn("set-speed-curve-point ignored: index out of range clip_id={} index={}", *id,
                 index);
    return;
  }
  // Only the speed changes: the key keeps its time, so the list stays sorted.
  (*keys)[static_cast<std::size_t>(index)].v = std::clamp(c.value, 0.05f, 100.0f);
  handle_set_speed_curve(engine, cmd::SetSpeedCurve{c.clip, std::move(curve), {}, clip->speed_curve_span}, linkage,
                         magnet, ctx);
}

}  // namespace tarvane::workers
