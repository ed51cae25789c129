#include "export.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "export_audio.hpp"
#include "tarvane/encoder/exporter.hpp"
#include "tarvane/engine/canvas.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::engine {
namespace {

using i128 = __int128;

std::int64_t clamp64(i128 v) {
  if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (v < 0) return 0;
  return static_cast<std::int64_t>(v);
}

bool transform_animated(const models::Project& project) {
  for (const auto& track_id : project.timeline.order) {
    const models::Track* track = project.timeline.track(track_id);
    if (track == nullptr) continue;
    for (const auto& [id, clip] : track->clips) {
      const auto& t = clip.transform;
      if (!t.position.is_constant() || !t.anchor_point.is_constant() || !t.scale.is_constant() ||
          !t.rotation.is_constant() || !t.opacity.is_constant()) {
        return true;
      }
    }
  }
  return false;
}

// BT.601 limited range of an opaque colour, in integers (>> rounds towards
// minus infinity for negative sums).
std::array<std::uint8_t, 3> background_yuv(const std::array<std::uint8_t, 3>& rgb) {
  const int r = rgb[0], g = rgb[1], b = rgb[2];
  const int y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
  const int u = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
  const int v = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
  return {static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(v)};
}

struct CachedFrame {
  std::int64_t tick = 0;
  float fraction = 0.0F;
  compositor::Yuv420Planes planes;
};

}  // namespace

EngineResult<encoder::EncoderSettings> resolve_export_settings(const models::Project& project,
                                                               const ExportSettings& settings) {
  const Size canvas = canvas_size(project);
  const models::Rational rate = project.timeline.frame_rate;
  if (!rate.is_valid()) return std::unexpected(EngineError::export_("invalid timeline frame rate"));
  const models::Rational fps = settings.fps.value_or(rate);
  if (!fps.is_valid()) return std::unexpected(EngineError::export_("invalid export frame rate"));

  std::uint64_t w = 0;
  std::uint64_t h = 0;
  if (!settings.height) {
    w = std::max<std::uint64_t>(canvas.width, 2);
    h = std::max<std::uint64_t>(canvas.height, 2);
  } else {
    h = std::max<std::uint64_t>(*settings.height, 2);
    w = (canvas.width == 0 || canvas.height == 0)
            ? std::max<std::uint64_t>(canvas.width, 2)
            : std::max<std::uint64_t>(h * canvas.width / canvas.height, 2);
  }
  w = std::min<std::uint64_t>(w, std::numeric_limits<std::uint32_t>::max()) & ~std::uint64_t{1};
  h = std::min<std::uint64_t>(h, std::numeric_limits<std::uint32_t>::max()) & ~std::uint64_t{1};

  encoder::EncoderSettings out;
  out.audio = false;
  out.sample_rate = kExportSampleRate;
  const double bits = static_cast<double>(fps.num) / static_cast<double>(fps.den) *
                      static_cast<double>(w) * static_cast<double>(h) * 0.15;
  out.bit_rate = std::max<std::uint64_t>(static_cast<std::uint64_t>(bits), 2'000'000);
  out.width = static_cast<std::uint32_t>(w);
  out.height = static_cast<std::uint32_t>(h);
  out.fps_num = fps.num;
  out.fps_den = fps.den;
  out.prefer_hardware = true;
  out.crf = settings.crf.value_or(18);
  return out;
}

EngineResult<compositor::Yuv420Planes> composite_export_tick(
    const models::Project& project, DecoderPool& pool, GeneratorRasterizer& raster,
    const compositor::gpu::GpuContext& gpu, compositor::Compositor& compositor,
    const models::RationalTime& tick, bool legacy_cpu_path, float fraction) {
  const models::Rational rate = project.timeline.frame_rate;
  if (tick.rate != rate)
    return std::unexpected(EngineError::model(models::ModelError::rate_mismatch(rate, tick.rate)));
  const Size canvas = canvas_size(project);
  const compositor::CanvasSpec spec{canvas.width, canvas.height,
                                    project.timeline.canvas.background};
  // A canvas the GPU cannot hold is refused before any plane is sized from it.
  const std::uint32_t limit = gpu.max_texture_dimension_2d();
  if (spec.width > limit || spec.height > limit) {
    return std::unexpected(EngineError::preview(
        compositor::CompositorError::texture_too_large(spec.width, spec.height, limit).message()));
  }

  LayerContext ctx{project,         nullptr, pool,     raster, spec,
                   legacy_cpu_path, {},      fraction, {},     nullptr};
  auto layers = resolve_layers(ctx, tick);
  if (!layers) return std::unexpected(layers.error());

  if (layers->empty()) {
    const auto yuv = background_yuv(spec.background);
    compositor::Yuv420Planes planes;
    planes.width = spec.width;
    planes.height = spec.height;
    const std::size_t chroma = static_cast<std::size_t>(spec.width / 2) * (spec.height / 2);
    planes.y.assign(static_cast<std::size_t>(spec.width) * spec.height, yuv[0]);
    planes.u.assign(chroma, yuv[1]);
    planes.v.assign(chroma, yuv[2]);
    return planes;
  }
  if (!legacy_cpu_path) {
    auto planes = compositor.composite_yuv(gpu, spec, *layers);
    if (!planes) return std::unexpected(EngineError::preview(planes.error().message()));
    return std::move(*planes);
  }
  auto rgba = compositor.composite_rgba(gpu, spec, *layers);
  if (!rgba) return std::unexpected(EngineError::preview(rgba.error().message()));
  return compositor::legacy_rgba_to_yuv420p(rgba->bytes, rgba->width, rgba->height);
}

EngineResult<ExportStats> export_timeline(const models::Project& project, DecoderPool& pool,
                                          const compositor::gpu::GpuContext& gpu,
                                          compositor::Compositor& compositor,
                                          const std::filesystem::path& path, bool legacy_cpu_path,
                                          const ExportSettings& settings,
                                          const ExportProgress& progress) {
  const models::Timeline& timeline = project.timeline;
  const std::int64_t d = timeline.duration().value;
  if (d <= 0) return std::unexpected(EngineError::export_("timeline has no content to export"));
  std::optional<ExportAudioMix> audio = export_audio_plan(project);
  auto resolved = resolve_export_settings(project, settings);
  if (!resolved) return std::unexpected(resolved.error());
  encoder::EncoderSettings enc = *resolved;

  const models::Rational rate = timeline.frame_rate;
  const i128 A = static_cast<i128>(rate.num) * enc.fps_den;
  const i128 B = static_cast<i128>(enc.fps_num) * rate.den;
  const i128 frames = (static_cast<i128>(d) * B + A - 1) / A;
  if (frames > static_cast<i128>(kMaxExportFrames)) {
    return std::unexpected(EngineError::export_("timeline is too long to export"));
  }
  const auto n = static_cast<std::uint64_t>(frames);

  enc.audio = audio.has_value();
  enc.sample_rate = kExportSampleRate;
  auto opened = encoder::Exporter::open(path, enc);
  if (!opened) return std::unexpected(EngineError::encoder(opened.error().message()));
  encoder::Exporter exporter = std::move(*opened);
  // Whatever ends the export early takes its partial file with it.
  auto fail = [&exporter](EngineError error) -> EngineResult<ExportStats> {
    exporter.abandon();
    return std::unexpected(std::move(error));
  };

  support::logger("tarvane_engine::export")
      ->info(
          "exporting timeline frames={} width={} height={} fps_num={} fps_den={} crf={} audio={} "
          "path={}",
          n, enc.width, enc.height, enc.fps_num, enc.fps_den, enc.crf, enc.audio, path.string());
  if (!progress(0, n)) return fail(EngineError::export_cancelled());

  const bool animated = transform_animated(project);
  GeneratorRasterizer raster;
  std::int64_t audio_pos = 0;
  std::vector<float> samples;
  std::optional<CachedFrame> cached;

  for (std::uint64_t i = 0; i < n; ++i) {
    const i128 q = static_cast<i128>(i) * A;
    const auto tick = static_cast<std::int64_t>(std::min<i128>(q / B, d - 1));
    const float fraction =
        animated ? static_cast<float>(static_cast<double>(q - static_cast<i128>(tick) * B) /
                                      static_cast<double>(B))
                 : 0.0F;
    if (!cached || cached->tick != tick || cached->fraction != fraction) {
      auto planes = composite_export_tick(project, pool, raster, gpu, compositor, {tick, rate},
                                          legacy_cpu_path, fraction);
      if (!planes) return fail(planes.error());
      cached = CachedFrame{tick, fraction, std::move(*planes)};
    }
    const auto& planes = cached->planes;
    if (auto ok = exporter.write_video(planes.width, planes.height, planes.y, planes.u, planes.v);
        !ok) {
      return fail(EngineError::encoder(ok.error().message()));
    }

    if (audio) {
      const std::int64_t target =
          clamp64(static_cast<i128>(i + 1) * enc.fps_den * kExportSampleRate / enc.fps_num);
      // Mixed in bounded chunks: the period of one output frame may be long.
      while (audio_pos < target) {
        const std::int64_t count = std::min(target - audio_pos, kMaxAudioChunkFrames);
        samples.assign(static_cast<std::size_t>(count) * 2, 0.0F);
        if (auto ok = mix_export_audio(*audio, audio_pos, samples); !ok) return fail(ok.error());
        if (auto ok = exporter.write_audio(samples); !ok)
          return fail(EngineError::encoder(ok.error().message()));
        audio_pos += count;
      }
    }
    if (!progress(i + 1, n)) return fail(EngineError::export_cancelled());
  }

  auto stats = exporter.finish();
  if (!stats) return fail(EngineError::encoder(stats.error().message()));
  return *stats;
}

}  // namespace tarvane::engine
