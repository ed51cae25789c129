#pragma once
// The player's picture of one tick, and the warming of the caches for the
// ticks that follow. Both work at the preview size of the canvas (at most 720
// rows).

#include <cstdint>
#include <vector>

#include "composite.hpp"
#include "tarvane/compositor/compositor.hpp"
#include "tarvane/engine/preview_frame.hpp"

namespace tarvane::engine {

// The resources a preview render borrows from its engine.
struct PreviewResources {
  cache::FrameCache* frame_cache = nullptr;
  DecoderPool& pool;
  GeneratorRasterizer& raster;
  const compositor::gpu::GpuContext& gpu;
  compositor::Compositor& compositor;
  // Frames shown and done with, drawn into again.
  const std::shared_ptr<PreviewBuffers>& buffers;
  // The tick follows the one shown before it closely: playback, whose
  // coming clips are opened ahead.
  bool playing = false;
  // How the tick follows the one before (LayerContext::pace).
  Pace pace = Pace::exact;
};

// Refuses a tick at another rate than the timeline's (the model's rate
// mismatch). An instant with nothing visible is the background colour without
// any GPU work. Compositor failures read "preview: {compositor text}".
[[nodiscard]] EngineResult<PreviewFrame> render_preview(
    const models::Project& project, PreviewResources& resources, const models::RationalTime& tick,
    bool legacy_cpu_path, const TransformOverride& transform_override,
    std::optional<models::ClipId> generator_clip, const models::Generator* generator_override);

// Resolves the tick's layers (filling the decoder pool, the frame cache and
// the raster cache) and drops them; no GPU work, no overrides. A picture the
// frame cache already holds is not read.
[[nodiscard]] EngineResult<void> prefetch_layers(const models::Project& project,
                                                 cache::FrameCache* frame_cache, DecoderPool& pool,
                                                 GeneratorRasterizer& raster,
                                                 const models::RationalTime& tick,
                                                 bool legacy_cpu_path);

}  // namespace tarvane::engine
