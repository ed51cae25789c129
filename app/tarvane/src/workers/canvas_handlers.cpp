// The canvas settings (aspect, background) and fitting or filling the
// canvas with a clip.

#include <algorithm>
#include <cmath>

#include "tarvane/engine/canvas.hpp"
#include "tarvane/engine/timeline_rates.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/selection_look.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {

// The Transform rows show the scale in whole percent and the position in
// whole pixels, and Fit and Fill set only values they show as they are, so
// that a shown value typed back gives the same picture. A filling scale is
// rounded up, so it still covers the canvas, a fitting one down, so the clip
// still fits; a float's last bit (8.0000001) does not count.
float whole_percent_scale(float scale, bool cover) {
  const double percent = static_cast<double>(scale) * 100.0;
  const double whole = cover ? std::ceil(percent - 1e-3) : std::floor(percent + 1e-3);
  return static_cast<float>(std::max(whole, 1.0) / 100.0);
}

// Canvas pixels, whole, as a fraction of the canvas side.
float whole_pixel_position(float pixels, std::uint32_t side) {
  return std::round(pixels) / static_cast<float>(side);
}

}  // namespace

void handle_set_canvas(engine::Engine& engine, const cmd::SetCanvas& c, WorkerContext& ctx) {
  models::CanvasAspect aspect = models::CanvasAspect::Auto;
  if (c.aspect >= 0 && c.aspect <= 5) aspect = static_cast<models::CanvasAspect>(c.aspect);
  const models::Project& p = engine.project();
  models::CanvasSettings canvas = p.timeline.canvas;
  const bool to_auto = aspect == models::CanvasAspect::Auto && canvas.aspect != models::CanvasAspect::Auto;
  canvas.aspect = aspect;
  canvas.background = c.background;
  if (c.width > 0 && c.height > 0) {
    canvas.width = std::min(c.width, models::kLargestCanvasSide);
    canvas.height = std::min(c.height, models::kLargestCanvasSide);
  } else if (to_auto) {
    // Back to matching the footage: the first video's frame again.
    if (const auto frame = engine::first_video_frame(p)) {
      canvas.width = frame->width;
      canvas.height = frame->height;
    }
  }
  std::optional<models::Rational> rate;
  if (c.frame_rate >= 0 && static_cast<std::size_t>(c.frame_rate) < engine::kTimelineRates.size())
    rate = engine::kTimelineRates[static_cast<std::size_t>(c.frame_rate)];
  if (auto out = engine.apply(engine::act::SetCanvas{canvas, rate}); !out) {
    wlog()->error("set canvas failed: {}", out.error().message());
    refuse_edit(engine, ctx.sink, "change the canvas", out.error().message());
    return;
  }
  const engine::Size size = engine::canvas_size(engine.project());
  const models::Rational now = engine.project().timeline.frame_rate;
  wlog()->info("set canvas settings aspect={} background=[{}, {}, {}] size={}x{} rate={}/{}", models::to_string(aspect),
               c.background[0], c.background[1], c.background[2], size.width, size.height, now.num, now.den);
  publish_projection(engine, ctx.sink);
}

namespace {

// A keyed clip takes the new framing at every key alike: each scale key is
// multiplied by the change at the tick, and each position key keeps its
// offset from the tick's position, grown by as much, so a keyed zoom or pan
// keeps its shape. All or nothing, in the caller's history group.
bool reframe_keys(engine::Engine& engine, const models::Clip& clip, const models::ClipTransform& at_tick,
                  const models::ClipTransform& framed, WorkerContext& ctx) {
  const float factor = framed.scale / at_tick.scale;
  const std::int64_t start = clip.timeline.start.value;
  const auto key_time = [&](std::int64_t t) { return models::RationalTime{start + t, ctx.tl_rate}; };
  std::vector<engine::Action> edits;
  const models::AnimatedTransform& keys = clip.transform;
  if (const auto* scale_keys = keys.scale.keyframes()) {
    for (const auto& k : *scale_keys) {
      edits.push_back(engine::act::SetParamKeyframe{clip.id, models::ClipParam::scale(), key_time(k.t),
                                                    models::ParamValue::scalar(k.v * factor), k.e});
    }
  } else {
    edits.push_back(engine::act::SetParamConstant{clip.id, models::ClipParam::scale(),
                                                  models::ParamValue::scalar(framed.scale)});
  }
  const auto moved = [&](models::Vec2 p) {
    return models::ParamValue::vec2((p.x - at_tick.position.x) * factor + framed.position.x,
                                    (p.y - at_tick.position.y) * factor + framed.position.y);
  };
  if (const auto* position_keys = keys.position.keyframes()) {
    for (const auto& k : *position_keys) {
      edits.push_back(
          engine::act::SetParamKeyframe{clip.id, models::ClipParam::position(), key_time(k.t), moved(k.v), k.e});
    }
  } else {
    edits.push_back(engine::act::SetParamConstant{clip.id, models::ClipParam::position(),
                                                  models::ParamValue::vec2(framed.position.x, framed.position.y)});
  }
  for (auto& edit : edits) {
    if (auto out = engine.apply(std::move(edit)); !out) {
      wlog()->error("fit/fill of keys failed: {} clip_id={}", out.error().message(), clip.id.value);
      refuse_edit(engine, ctx.sink, "fit the clip's keyframes", out.error().message());
      return false;
    }
  }
  wlog()->info("fitted keyed clip clip_id={} factor={}", clip.id.value, factor);
  bump_keyframe_epoch(ctx.sink);
  return true;
}

// Fits or fills one clip; false when it was refused.
bool fit_fill_one(engine::Engine& engine, const std::string& clip_text, const cmd::FitFill& c, WorkerContext& ctx) {
  const auto id = parse_id(clip_text);
  if (!id) {
    wlog()->error("fit/fill ignored: unparsable clip id clip={}", clip_text);
    return false;
  }
  const models::Project& p = engine.project();
  const models::Clip* clip = p.clip(models::ClipId{*id});
  const engine::Size canvas = engine::canvas_size(p);
  float content_w = 0.0f;
  float content_h = 0.0f;
  // Media and solid colours are placed fitted to the canvas at scale 1; a text
  // or a shape keeps its own size, so its scale is the whole fitting factor.
  bool native = false;
  // The offset of a generated item's box from its picture's centre.
  float box_dx = 0.0f;
  float box_dy = 0.0f;
  bool boxed = false;
  bool known = clip != nullptr;
  if (known) {
    if (const auto* m = clip->content.media()) {
      const models::MediaSource* media = p.media(m->media);
      known = media != nullptr;
      if (known) {
        content_w = static_cast<float>(media->width);
        content_h = static_cast<float>(media->height);
      }
    } else if (const models::Generator* g = clip->content.generated();
               g == nullptr || g->get_if<models::Generator::SolidColor>() != nullptr) {
      content_w = static_cast<float>(canvas.width);
      content_h = static_cast<float>(canvas.height);
    } else {
      native = true;
      const auto picture = engine.generator_extent(*g);
      content_w = static_cast<float>(picture ? picture->first : canvas.width);
      content_h = static_cast<float>(picture ? picture->second : canvas.height);
      if (auto drawn = engine.generator_box(*g)) {
        // What the item draws (what its crop keeps of it) is fitted, not its
        // canvas-sized picture.
        const engine::GeneratorBox box = engine::cropped_box(*drawn, clip->crop);
        box_dx = box.x + box.width / 2.0f - content_w / 2.0f;
        box_dy = box.y + box.height / 2.0f - content_h / 2.0f;
        content_w = box.width;
        content_h = box.height;
        boxed = true;
      }
    }
  }
  const float visible_w = known ? content_w * (boxed ? 1.0f : clip->crop.w) : 0.0f;
  const float visible_h = known ? content_h * (boxed ? 1.0f : clip->crop.h) : 0.0f;
  if (!known || !(visible_w > 0.0f) || !(visible_h > 0.0f) || canvas.width == 0 || canvas.height == 0) {
    wlog()->error("fit/fill ignored: unknown clip or degenerate content clip_id={}", *id);
    const bool fill = c.mode == cmd::FitMode::Fill;
    refuse_edit(engine, ctx.sink, fill ? "fill the canvas with the clip" : "fit the clip to the canvas",
                "the clip shows nothing to fit");
    return false;
  }
  const float sx = static_cast<float>(canvas.width) / visible_w;
  const float sy = static_cast<float>(canvas.height) / visible_h;
  float scale = 1.0f;
  if (native) {
    scale = c.mode == cmd::FitMode::Fill ? std::max(sx, sy) : std::min(sx, sy);
  } else if (c.mode == cmd::FitMode::Fill) {
    scale = std::max(sx, sy) / std::min(sx, sy);
  }
  const double local = clip->local_offset(static_cast<double>(c.tick));
  const models::ClipTransform sampled = clip->transform.sample(local);
  models::ClipTransform t = sampled;
  scale = whole_percent_scale(scale, c.mode == cmd::FitMode::Fill);
  // The box's centre lands where a still's centre would: on the canvas centre.
  const float angle = t.rotation * 0.017453292f;
  const float ox = scale * box_dx;
  const float oy = scale * box_dy;
  t.position = {whole_pixel_position(-(ox * std::cos(angle) - oy * std::sin(angle)), canvas.width),
                whole_pixel_position(-(ox * std::sin(angle) + oy * std::cos(angle)), canvas.height)};
  t.scale = scale;
  if (!clip->transform.scale.is_constant() || !clip->transform.position.is_constant()) {
    if (!(sampled.scale > 0.0f)) return false;
    const models::Clip keyed = *clip;
    return reframe_keys(engine, keyed, sampled, t, ctx);
  }
  const std::uint64_t revision = engine.revision();
  handle_set_transform(engine, clip_text, c.tick, t, ctx);
  return engine.revision() != revision;
}

}  // namespace

void handle_fit_fill(engine::Engine& engine, const cmd::FitFill& c, WorkerContext& ctx) {
  // Every selected clip that shows a picture, in one undo step.
  engine.begin_history_group();
  bool fitted = fit_fill_one(engine, c.clip, c, ctx);
  bool applied_any = fitted;
  std::size_t left_alone = 0;
  for (const std::string& other : c.also) {
    if (!fitted) break;
    if (is_sound_clip(engine.project(), other)) {
      ++left_alone;
      continue;
    }
    fitted = fit_fill_one(engine, other, c, ctx);
    applied_any = applied_any || fitted;
  }
  if (left_alone > 0) wlog()->info("fit/fill left sound clips alone count={}", left_alone);
  if (!fitted) {
    engine.rollback_history_group();
    if (applied_any) publish_projection(engine, ctx.sink);
    return;
  }
  if (!engine.history_group_changed_project()) {
    // Fitted or filled already (a second press): no undo step that does nothing.
    engine.rollback_history_group();
    wlog()->info("fit/fill changed nothing clip={}", c.clip);
    return;
  }
  engine.end_history_group();
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
