#pragma once
// The pictures of an export, made ahead of the encoder by two threads of
// their own, one stage each:
//
//   export-layers: resolves each output frame's layers (decoding media,
//                  rasterising generated items) on the export's decoder pool;
//   export-frames: composites them on the export's device (opened for the
//                  first frame that needs it) and converts the result to
//                  YUV 4:2:0;
//
// and the caller takes the finished frames in order with `next`. Bounded
// queues of a few frames between the stages keep memory bounded and let a
// cancel take effect within a frame or two: dropping the pipeline stops both
// threads, which finish the frame in hand and go.
//
// Work a frame does not need is skipped: a frame at the same instant as the
// one before (an export faster than the timeline), or whose layers draw the
// same picture as the one before (a still, a freeze), is the earlier frame
// again; an instant with nothing visible is the background, made without the
// GPU; an instant whose only layer is an opaque, untransformed, full-canvas
// limited-range video picture is that picture, given to the encoder as
// decoded (its planes themselves when their rows have no padding, which then
// costs no copy and is not compared with the next frame's); a title or an
// inset over such a picture is drawn into the picture's planes, which are
// then the frame's. The planes of pictures and frames done with are written
// over by the next ones.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "decoder_pool.hpp"
#include "tarvane/compositor/compositor.hpp"
#include "tarvane/compositor/yuv420_planes.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

// The timeline instant of each output frame: output frame i at the export
// rate falls at tick ⌊i × A ÷ B⌋ (never past the last tick) and `fraction`
// of the next tick beyond it, where A and B relate the export rate to the
// timeline rate. The fraction is 0 unless some transform is animated.
struct ExportClock {
  __int128 a = 1;
  __int128 b = 1;
  std::int64_t last_tick = 0;
  bool animated = false;

  [[nodiscard]] static ExportClock of(const models::Project& project, models::Rational export_fps);
  // Output frames needed to cover the timeline.
  [[nodiscard]] __int128 frame_count() const;
  [[nodiscard]] std::pair<std::int64_t, float> at(std::uint64_t frame) const;
};

using SharedPlanes = std::shared_ptr<const compositor::Yuv420Planes>;

// A frame of the plain background: its colour in the export's YUV, as the
// compositor converts it.
[[nodiscard]] compositor::Yuv420Planes background_planes(const compositor::CanvasSpec& canvas);

// What an export composites with: a device, its compositor and where the
// compositor converts to YUV. An engine lends its own; a job of its own makes
// them when its first frame needs compositing, so that an export of whole
// video pictures and plain backgrounds never opens a device (on a machine
// whose device is the CPU, opening it alone takes some 60 MiB).
class ExportDevice {
 public:
  struct Drawing {
    const compositor::gpu::GpuContext& gpu;
    compositor::Compositor& compositor;
    compositor::YuvConversion conversion;
  };

  // Lent until the export ends.
  ExportDevice(const compositor::gpu::GpuContext& gpu, compositor::Compositor& compositor,
               compositor::YuvConversion conversion);
  // Made on first use; `legacy_cpu_path` converts on the CPU whatever the device.
  explicit ExportDevice(bool legacy_cpu_path);
  ~ExportDevice();
  ExportDevice(const ExportDevice&) = delete;
  ExportDevice& operator=(const ExportDevice&) = delete;

  // The largest canvas side the device takes, when it is open already.
  [[nodiscard]] std::optional<std::uint32_t> texture_limit() const;
  // The device, opened on the first call when it is not lent. Errors: the
  // device's or compositor's ("export: {text}"), and a canvas larger than the
  // device takes ("preview: {text}"); a failed call is tried again by the next.
  [[nodiscard]] EngineResult<Drawing> get(const compositor::CanvasSpec& canvas);

 private:
  struct Owned;
  std::unique_ptr<Owned> owned_;
  const compositor::gpu::GpuContext* gpu_ = nullptr;
  compositor::Compositor* compositor_ = nullptr;
  compositor::YuvConversion conversion_ = compositor::YuvConversion::Gpu;
  bool legacy_cpu_path_ = false;
};

class ExportFrames {
 public:
  // Starts both threads. The project, pool and device are borrowed until the
  // pipeline is destroyed; nothing else may use them meanwhile.
  // `legacy_cpu_path` resolves video into RGBA on the CPU.
  // The `frames` output frames from `first` on.
  ExportFrames(const models::Project& project, DecoderPool& pool, ExportDevice& device, ExportClock clock,
               std::uint64_t frames, bool legacy_cpu_path, std::uint64_t first = 0);
  ~ExportFrames();
  ExportFrames(const ExportFrames&) = delete;
  ExportFrames& operator=(const ExportFrames&) = delete;

  // The next frame, in order; after a failure every later call gives that
  // failure again. Compositor failures read "preview: {text}".
  [[nodiscard]] EngineResult<SharedPlanes> next();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tarvane::engine
