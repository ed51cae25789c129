#pragma once
// The compositor: turns a frame's bottom-to-top layer list into one canvas-sized
// image on the GPU.
//
// Colour: straight alpha on the canvas and in uploaded images, premultiplied in
// the scratch textures that effect chains and transitions run through. The
// canvas is cleared to its opaque background, so every read-back pixel has
// alpha 255.
//
// Each frame call validates the whole list first (nothing reaches the GPU when
// a layer is bad), records the frame into one command buffer, submits it and
// blocks until the GPU has finished and the result is read back. An RGBA
// layer's shared pixels are uploaded again only when the list differs from
// the one its texture holds, and only the part that is not fully transparent
// is drawn. Textures and pipelines are reused across frames: the canvas
// target and read-back buffer
// until the canvas size changes, the scratch set likewise, upload textures
// until their size has gone unused for kUploadIdleFrames frames (text rasters
// change size as the user types; keeping every size forever would grow
// without bound over a session).
//
// One compositor per GpuContext, used by one thread at a time.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tarvane/compositor/canvas_spec.hpp"
#include "tarvane/compositor/compositor_error.hpp"
#include "tarvane/compositor/crossfade_levels.hpp"
#include "tarvane/compositor/gpu/gpu_context.hpp"
#include "tarvane/compositor/layer.hpp"
#include "tarvane/compositor/rgba_frame.hpp"
#include "tarvane/compositor/yuv420_planes.hpp"

namespace tarvane::support {
class ParallelFor;
}  // namespace tarvane::support

namespace tarvane::compositor {

// Counters for tests and diagnostics.
struct CompositorStats {
  std::uint64_t upload_textures = 0;          // textures in the upload pool now
  std::uint64_t upload_textures_created = 0;  // textures the pool ever created
  std::uint64_t target_creations = 0;         // canvas target + read-back buffer (re)creations
  std::uint64_t scratch_creations = 0;        // scratch set (re)creations
  std::uint64_t rgba_uploads = 0;             // RGBA images written to an upload texture
};

// Where a frame's conversions between YUV and RGBA run.
enum class YuvConversion : std::uint8_t {
  // On the device: video pictures are drawn by the YUV shader, and the
  // finished canvas goes through a compute pass; only the planes are read back.
  Gpu,
  // On the CPU, split by rows over a few threads: a video picture that covers
  // the canvas (`covering_picture`) is converted into the canvas directly and
  // nothing below it is drawn; an RGBA frame of video pictures alone (that
  // one, or the background, and pictures placed upright and opaque above it)
  // is drawn on the CPU whole; a crossfade between two limited-range
  // pictures covering the canvas, with nothing below it, is drawn on the CPU
  // level for level as that device draws it; the finished canvas is read
  // back as RGBA and converted by the integer converter of
  // `legacy_rgba_to_yuv420p`, but for the rows that no layer above a
  // picture in the export's YUV (`in_export_yuv`) covering the canvas
  // reaches, which are that picture's own samples (as in a frame of the
  // picture alone). On a device that is itself a CPU this is several times
  // cheaper. Agrees with the Gpu route within one level where the picture's
  // colours are in the RGB range.
  Cpu,
};

// The cheaper conversion on the context's device: Cpu on a CPU device
// (lavapipe), Gpu on every real GPU.
[[nodiscard]] YuvConversion preferred_yuv_conversion(const gpu::GpuContext& context);

class Compositor {
 public:
  static constexpr std::uint64_t kUploadIdleFrames = 120;

  // Builds every pipeline, layout, the sampler and the parameter buffer on the
  // context's device; creates no texture. Fails only when the device refuses.
  [[nodiscard]] static std::expected<Compositor, CompositorError> create(
      const gpu::GpuContext& context);

  Compositor(Compositor&&) noexcept;
  Compositor& operator=(Compositor&&) noexcept;
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;
  ~Compositor();

  // The preview route: tightly packed RGBA, rows top first, on the
  // context's preferred route. `context` must be the context the compositor
  // was created with. The frame is written into `reuse`'s memory (an earlier
  // frame done with) where it has room, which spares faulting fresh pages in.
  [[nodiscard]] std::expected<RgbaFrame, CompositorError> composite_rgba(
      const gpu::GpuContext& context, const CanvasSpec& canvas, std::span<const Layer> layers,
      std::vector<std::uint8_t> reuse = {});
  // The same on the given route.
  [[nodiscard]] std::expected<RgbaFrame, CompositorError> composite_rgba(
      const gpu::GpuContext& context, const CanvasSpec& canvas, std::span<const Layer> layers,
      YuvConversion route, std::vector<std::uint8_t> reuse = {});

  // The export route: the same frame converted to limited-range BT.709
  // YUV 4:2:0, on the GPU unless `conversion` asks for the CPU. For an odd
  // canvas the chroma planes cover the whole 2 × 2 blocks only
  // (width ÷ 2 × height ÷ 2). The CPU conversion writes into the buffers of
  // `reuse` (planes of an earlier frame done with), which spares clearing
  // fresh ones; every sample is written either way.
  [[nodiscard]] std::expected<Yuv420Planes, CompositorError> composite_yuv(
      const gpu::GpuContext& context, const CanvasSpec& canvas, std::span<const Layer> layers,
      YuvConversion conversion = YuvConversion::Gpu, Yuv420Planes reuse = {});

  // The export route's frame drawn on the CPU alone, without a device, when
  // it is one the CPU route draws without it (video pictures, the topmost
  // covering the canvas or the background below, upright ones and titles
  // placed texel for pixel above): as composite_yuv draws it on the CPU
  // route, into the buffers of `reuse`, which it then takes. Nothing when
  // the frame needs a device (`reuse` is left as it was); an error for bad
  // layers.
  [[nodiscard]] static std::optional<std::expected<Yuv420Planes, CompositorError>> composite_yuv_on_cpu(
      const CanvasSpec& canvas, std::span<const Layer> layers, support::ParallelFor& threads,
      Yuv420Planes& reuse);
  // The same frame, drawn over the planes of the picture at its bottom where
  // they hold its samples beside what is drawn over them (a picture in the
  // export's YUV covering the canvas, rows tightly packed) and that is a
  // small part of the canvas (titles, an inset): only that part is written,
  // instead of every sample of the picture copied into `reuse`. The planes
  // are then the frame's, taken from `layers` (the picture is left empty),
  // and `reuse` is left as it was. A crossfade at the bottom reads and keeps
  // the levels of a side that stays the same in `kept`, when given.
  [[nodiscard]] static std::optional<std::expected<Yuv420Planes, CompositorError>>
  composite_yuv_on_cpu_over_base(const CanvasSpec& canvas, std::span<Layer> layers,
                                 support::ParallelFor& threads, Yuv420Planes& reuse,
                                 CrossfadeLevels* kept = nullptr);

  [[nodiscard]] CompositorStats stats() const;

  struct Impl;

 private:
  explicit Compositor(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarvane::compositor
