// Clip speed with reverse, pitch lock and speed ramps (presets and single
// points), each applied to the clip's link group as one undo step. With the
// magnet on, a retime that touches the main lane ripples.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "workers/handlers.hpp"
#include "workers/linked_edit.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;

namespace {

// With the magnet on, a retime of a clip whose edit reaches the main lane
// keeps that lane packed: the lane's clip moves the clips after it by its
// change in length, and their partners on other tracks with them, so the
// lane closes up or makes room and every picture keeps its sound beside it.
// Elsewhere the clips after it stay and a retime into one is refused.
models::LaterClips later_clips(const engine::Engine& engine, std::string_view clip, bool linkage,
                               bool magnet) {
  const auto id = parse_id(clip);
  const auto lane = main_lane(engine.project());
  if (!magnet || !id || !lane) return models::LaterClips::Stay;
  const std::vector<ClipId> targets =
      linkage ? link_group(engine, ClipId{*id}) : std::vector{ClipId{*id}};
  for (ClipId target : targets) {
    if (engine.project().timeline.track_of_clip(target) == lane) return models::LaterClips::Follow;
  }
  return models::LaterClips::Stay;
}

// Follow for the main lane's clip alone: its ripple moves the clips after
// it and their partners, so its own partners elsewhere only retime.
models::LaterClips later_for(const engine::Engine& engine, ClipId target, models::LaterClips later) {
  if (later == models::LaterClips::Stay) return later;
  return engine.project().timeline.track_of_clip(target) == main_lane(engine.project()) ? later
                                                                                        : models::LaterClips::Stay;
}

}  // namespace

void handle_set_clip_speed(engine::Engine& engine, const cmd::SetClipSpeed& c, bool linkage,
                           bool magnet, WorkerContext& ctx) {
  const models::LaterClips later = later_clips(engine, c.clip, linkage, magnet);
  linked_edit(
      engine, c.clip, linkage, ctx, {"set-clip-speed", "set clip speed", "change the clip's speed"},
      [&](ClipId id) -> engine::Action {
        return engine::act::SetClipSpeed{id, {c.num, c.den}, c.reversed, later_for(engine, id, later)};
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
  const models::LaterClips later = later_clips(engine, c.clip, linkage, magnet);
  const auto* keys = c.points ? c.points->keyframes() : nullptr;
  const std::size_t points = keys != nullptr ? keys->size() : 0;
  linked_edit(
      engine, c.clip, linkage, ctx, {"set-speed-curve", "set speed curve", "change the clip's speed ramp"},
      [&](ClipId id) -> engine::Action {
        return engine::act::SetSpeedCurve{id, c.points, later_for(engine, id, later), c.span};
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
