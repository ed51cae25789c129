#include "preview.hpp"

#include <fmt/format.h>

#include <chrono>

#include "tarvane/engine/canvas.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::engine {
namespace {

compositor::CanvasSpec preview_spec(const models::Project& project, Size canvas) {
  const Size size = preview_size(canvas);
  return {size.width, size.height, project.timeline.canvas.background};
}

compositor::CanvasSpec preview_spec(const models::Project& project) {
  return preview_spec(project, canvas_size(project));
}

// The side of a canvas pixel in the preview's picture of it.
float canvas_pixel_in(const compositor::CanvasSpec& preview, Size canvas) {
  return canvas.height > 0 ? static_cast<float>(preview.height) / static_cast<float>(canvas.height)
                           : 1.0F;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Hands the planes of the layers' video pictures to the pool, for the next
// frame's pictures.
void give_back(std::vector<compositor::Layer>& layers, DecoderPool& pool) {
  for (auto& layer : layers)
    for_each_video_picture(layer, [&pool](compositor::Yuv420p& picture) {
      pool.keep_spent(spent_frame(std::move(picture.y), std::move(picture.u), std::move(picture.v)));
    });
}

}  // namespace

EngineResult<PreviewFrame> render_preview(const models::Project& project,
                                          PreviewResources& resources,
                                          const models::RationalTime& tick, bool legacy_cpu_path,
                                          const TransformOverride& transform_override,
                                          std::optional<models::ClipId> generator_clip,
                                          const models::Generator* generator_override) {
  const models::Rational rate = project.timeline.frame_rate;
  if (tick.rate != rate)
    return std::unexpected(EngineError::model(models::ModelError::rate_mismatch(rate, tick.rate)));

  const Size canvas = canvas_size(project);
  const compositor::CanvasSpec spec = preview_spec(project, canvas);
  LayerContext ctx{project,        resources.frame_cache, resources.pool,     resources.raster,
                   spec,           legacy_cpu_path,       transform_override, 0.0F,
                   generator_clip, generator_override};
  // A file that cannot be read leaves its clip out; everything else is drawn.
  ctx.leave_out_unreadable_media = true;
  ctx.canvas_pixel = canvas_pixel_in(spec, canvas);
  ctx.open_ahead = resources.playing;
  ctx.pace = resources.pace;
  const auto resolve_start = std::chrono::steady_clock::now();
  auto layers = resolve_layers(ctx, tick);
  if (!layers) return std::unexpected(layers.error());
  const double resolve_ms = ms_since(resolve_start);

  PreviewFrame frame{spec.width, spec.height, resources.buffers->take(), resources.buffers};
  if (layers->empty()) {
    frame.rgba.resize(static_cast<std::size_t>(spec.width) * spec.height * 4);
    for (std::size_t i = 0; i < frame.rgba.size(); i += 4) {
      frame.rgba[i] = spec.background[0];
      frame.rgba[i + 1] = spec.background[1];
      frame.rgba[i + 2] = spec.background[2];
      frame.rgba[i + 3] = 255;
    }
    return frame;
  }

  const auto composite_start = std::chrono::steady_clock::now();
  auto rgba =
      resources.compositor.composite_rgba(resources.gpu, spec, *layers, std::move(frame.rgba));
  give_back(*layers, resources.pool);
  if (!rgba) return std::unexpected(EngineError::preview(rgba.error().message()));
  support::logger("tarvane_engine::preview")
      ->debug("preview frame stages resolve_ms={} composite_ms={} tick={}", resolve_ms,
              ms_since(composite_start), tick.value);
  const std::uint64_t expected = std::uint64_t{rgba->width} * rgba->height * 4;
  if (rgba->bytes.size() != expected) {
    return std::unexpected(EngineError::preview(
        fmt::format("rgba buffer is {} bytes, expected {}", rgba->bytes.size(), expected)));
  }
  frame.width = rgba->width;
  frame.height = rgba->height;
  frame.rgba = std::move(rgba->bytes);
  return frame;
}

EngineResult<void> prefetch_layers(const models::Project& project, cache::FrameCache* frame_cache,
                                   DecoderPool& pool, GeneratorRasterizer& raster,
                                   const models::RationalTime& tick, bool legacy_cpu_path) {
  LayerContext ctx{project,         frame_cache, pool, raster, preview_spec(project),
                   legacy_cpu_path, {},          0.0F, {},     nullptr};
  ctx.warm_only = true;
  ctx.leave_out_unreadable_media = true;
  auto layers = resolve_layers(ctx, tick);
  if (!layers) return std::unexpected(layers.error());
  give_back(*layers, pool);
  return {};
}

}  // namespace tarvane::engine
