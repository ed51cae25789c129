// The canvas settings (aspect, background) and fitting or filling the
// canvas with a clip.

#include <algorithm>

#include "tarvane/engine/canvas.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

void handle_set_canvas(engine::Engine& engine, const cmd::SetCanvas& c, WorkerContext& ctx) {
  models::CanvasAspect aspect = models::CanvasAspect::Auto;
  if (c.aspect >= 0 && c.aspect <= 5) aspect = static_cast<models::CanvasAspect>(c.aspect);
  if (auto out = engine.apply(engine::act::SetCanvas{{aspect, c.background}}); !out) {
    wlog()->error("set canvas failed: {}", out.error().message());
    return;
  }
  wlog()->info("set canvas settings aspect={} background=[{}, {}, {}]", models::to_string(aspect), c.background[0],
               c.background[1], c.background[2]);
  publish_projection(engine, ctx.sink);
}

void handle_fit_fill(engine::Engine& engine, const cmd::FitFill& c, WorkerContext& ctx) {
  const auto id = parse_id(c.clip);
  if (!id) {
    wlog()->error("fit/fill ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  const models::Project& p = engine.project();
  const models::Clip* clip = p.clip(models::ClipId{*id});
  const engine::Size canvas = engine::canvas_size(p);
  float content_w = 0.0f;
  float content_h = 0.0f;
  bool known = clip != nullptr;
  if (known) {
    if (const auto* m = clip->content.media()) {
      const models::MediaSource* media = p.media(m->media);
      known = media != nullptr;
      if (known) {
        content_w = static_cast<float>(media->width);
        content_h = static_cast<float>(media->height);
      }
    } else {
      content_w = static_cast<float>(canvas.width);
      content_h = static_cast<float>(canvas.height);
    }
  }
  const float visible_w = known ? content_w * clip->crop.w : 0.0f;
  const float visible_h = known ? content_h * clip->crop.h : 0.0f;
  if (!known || !(visible_w > 0.0f) || !(visible_h > 0.0f) || canvas.width == 0 || canvas.height == 0) {
    wlog()->error("fit/fill ignored: unknown clip or degenerate content clip_id={}", *id);
    return;
  }
  float scale = 1.0f;
  if (c.mode == cmd::FitMode::Fill) {
    const float sx = static_cast<float>(canvas.width) / visible_w;
    const float sy = static_cast<float>(canvas.height) / visible_h;
    scale = std::max(sx, sy) / std::min(sx, sy);
  }
  const double local = clip->local_offset(static_cast<double>(c.tick));
  models::ClipTransform t = clip->transform.sample(local);
  t.position = {0.0f, 0.0f};
  t.scale = scale;
  handle_set_transform(engine, c.clip, c.tick, t, ctx);
}

}  // namespace tarvane::workers
