// Transform commits, generated content and the live preview overrides.

#include <algorithm>
#include <cmath>

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/selection_look.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

// Only the engine's override is set: no edit is applied and nothing is published. There is one
// slot, so a new override replaces the last, whichever clip that was for. The id is parsed but not
// looked up in the project.
void handle_transform_override(engine::Engine& engine, const cmd::Override& c) {
  const auto id = parse_id(c.clip);
  if (!id) {
    wlog()->error("transform override ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  engine.transform_override = std::pair{models::ClipId{*id}, c.transform};
}

// Works as the transform override does, but goes through the engine's setter; handle_set_generator
// clears it when the change is committed.
void handle_generator_override(engine::Engine& engine, std::string_view clip, const models::Generator& generator) {
  const auto id = parse_id(clip);
  if (!id) {
    wlog()->error("generator override ignored: unparsable clip id clip={}", clip);
    return;
  }
  engine.set_preview_override(std::pair{models::ClipId{*id}, generator});
}

// Builds a resized copy of the clip's shape and applies nothing. None is returned for a size that
// is not finite, an id that does not parse, an unknown clip, or content that is not a generated
// shape.
std::optional<models::Generator> resized_shape(const engine::Engine& engine, std::string_view clip, float width,
                                               float height) {
  // This has to come before the floor below: std::max(NaN, 1.0f) gives NaN back, and infinity
  // would pass through as well.
  if (!std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
  const auto id = parse_id(clip);
  if (!id) return std::nullopt;
  const models::Clip* c = engine.project().clip(models::ClipId{*id});
  if (c == nullptr) return std::nullopt;
  const models::Generator* g = c->content.generated();
  const auto* shape = g != nullptr ? g->get_if<models::Generator::Shape>() : nullptr;
  if (shape == nullptr) return std::nullopt;
  models::Generator::Shape resized = *shape;
  // Each side is held to at least 1, so a drag to 0.4 or to -20 gives 1, while 250 stays 250. The
  // shape's other fields come from the copy.
  resized.width = std::max(width, 1.0f);
  resized.height = std::max(height, 1.0f);
  return models::Generator{resized};
}

void handle_set_generator(engine::Engine& engine, std::string_view clip, const models::Generator& generator,
                          WorkerContext& ctx) {
  // The override goes first, before any early return, so that neither a bad id nor a refused edit
  // leaves the preview showing content the project does not hold.
  engine.set_preview_override(std::nullopt);
  const auto id = parse_id(clip);
  if (!id) {
    wlog()->error("set-generator ignored: unparsable clip id clip={}", clip);
    return;
  }
  if (auto out = engine.apply(engine::act::SetGenerator{models::ClipId{*id}, generator}); !out) {
    wlog()->error("set generator failed: {} clip_id={}", out.error().message(), *id);
    refuse_edit(engine, ctx.sink, "change the clip", out.error().message());
    return;
  }
  wlog()->info("updated generated clip content clip_id={}", *id);
  publish_projection(engine, ctx.sink);
}

// Commits one clip's transform at `tick`. The overload for a selection comes here too when there
// is no other clip to change or its clip is not found.
void handle_set_transform(engine::Engine& engine, std::string_view clip, std::int64_t tick,
                          const models::ClipTransform& transform, WorkerContext& ctx) {
  const auto id = parse_id(clip);
  if (!id) {
    wlog()->error("set-transform ignored: unparsable clip id clip={}", clip);
    return;
  }
  const models::ClipId clip_id{*id};
  // Read before the edit, which may itself change the curves. An unknown clip leaves this false
  // and is left for apply to answer.
  bool animated = false;
  if (const models::Clip* c = engine.project().clip(clip_id)) {
    const auto& t = c->transform;
    animated = !t.position.is_constant() || !t.anchor_point.is_constant() || !t.scale.is_constant() ||
               !t.rotation.is_constant() || !t.opacity.is_constant();
  }
  auto out = engine.apply(
      engine::act::SetClipTransform{clip_id, transform, models::RationalTime{tick, ctx.tl_rate}});
  if (!out) {
    wlog()->error("set transform failed: {} clip_id={}", out.error().message(), clip_id.value);
    refuse_edit(engine, ctx.sink, "change the clip's transform", out.error().message());
    return;
  }
  wlog()->info(
      "set clip transform clip_id={} transform=ClipTransform {{ position: ({}, {}), anchor_point: ({}, {}), scale: {}, "
      "rotation: {}, opacity: {} }}",
      clip_id.value, transform.position.x, transform.position.y, transform.anchor_point.x, transform.anchor_point.y,
      transform.scale, transform.rotation, transform.opacity);
  // The epoch is posted ahead of the projection, and only for a clip that had a curve before the
  // edit.
  if (animated) bump_keyframe_epoch(ctx.sink);
  publish_projection(engine, ctx.sink);
}

namespace {

// Whether two values the inspector sent and sampled are the same: the
// window shows the model's floats and sends back those it did not change.
bool same(float a, float b) { return std::fabs(a - b) < 1e-6f; }

// One property that varies over time is enough, even when the other four are constant.
bool animated(const models::AnimatedTransform& t) {
  return !t.position.is_constant() || !t.anchor_point.is_constant() || !t.scale.is_constant() ||
         !t.rotation.is_constant() || !t.opacity.is_constant();
}

}  // namespace

// The edited clip is the reference: its values before the edit are compared with those sent, and
// only the differences reach the others. An id that does not parse goes to the single-clip
// handler, which logs it.
void handle_set_transform(engine::Engine& engine, const cmd::SetTransform& c, WorkerContext& ctx) {
  const auto id = parse_id(c.clip);
  const models::Clip* shown = id ? engine.project().clip(models::ClipId{*id}) : nullptr;
  if (c.also.empty() || shown == nullptr) {
    handle_set_transform(engine, c.clip, c.tick, c.transform, ctx);
    return;
  }
  // What the edit changed of the clip's values there goes to every selected
  // picture; each keeps the rest of its own.
  const models::ClipTransform was = shown->transform.sample(shown->local_offset(static_cast<double>(c.tick)));
  // `was` is a sampled copy taken before any target is edited, so the comparison stays the same
  // for every target.
  const models::ClipTransform& now = c.transform;
  // Gathered over all the targets, as the edited clip may be constant while another in the
  // selection has a curve.
  bool keyed = false;
  const bool done = apply_to_selection(
      engine, c.clip, c.also, "set-transform", "change the clip's transform", ctx,
      [&](models::ClipId target) -> std::optional<engine::Action> {
        const models::Clip* clip = engine.project().clip(target);
        if (clip == nullptr) return std::nullopt;
        keyed = keyed || animated(clip->transform);
        models::ClipTransform t = clip->transform.sample(clip->local_offset(static_cast<double>(c.tick)));
        // The edited clip takes the sent values whole, including differences too small for same()
        // to count.
        if (target.value == *id) t = now;
        // The new value is copied, not the offset. If the edit moves x from 0.2 to 0.5 and leaves
        // scale at 1, another clip at x -0.1 and scale 2 ends at x 0.5 and scale 2.
        if (!same(was.position.x, now.position.x)) t.position.x = now.position.x;
        if (!same(was.position.y, now.position.y)) t.position.y = now.position.y;
        if (!same(was.anchor_point.x, now.anchor_point.x)) t.anchor_point.x = now.anchor_point.x;
        if (!same(was.anchor_point.y, now.anchor_point.y)) t.anchor_point.y = now.anchor_point.y;
        if (!same(was.scale, now.scale)) t.scale = now.scale;
        if (!same(was.rotation, now.rotation)) t.rotation = now.rotation;
        if (!same(was.opacity, now.opacity)) t.opacity = now.opacity;
        return engine::act::SetClipTransform{target, t, models::RationalTime{c.tick, ctx.tl_rate}};
      });
  // Posted once for the whole selection, however many of its clips have curves.
  if (done && keyed) bump_keyframe_epoch(ctx.sink);
}

}  // namespace tarvane::workers
