#include "export_frames.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "composite.hpp"
#include "generator_raster.hpp"
#include "tarvane/engine/canvas.hpp"
#include "tarvane/support/channel.hpp"
#include "tarvane/support/named_thread.hpp"
#include "tarvane/support/parallel_for.hpp"

namespace tarvane::engine {
namespace {

using compositor::Layer;
using compositor::Yuv420Planes;

// Frames in flight between two stages: enough to smooth out a slow frame,
// few enough that a 4K export holds only a handful of pictures. The encoder
// sets the pace; a stage that waits has one more frame ready behind the one
// the next stage works on.
constexpr std::size_t kQueuedFrames = 2;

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

// The picture of a layer list that is one video picture covering the canvas
// whose samples are already the export's YUV: compositing would only turn it
// into RGB and back. Pictures of another matrix or range are converted.
compositor::Yuv420p* whole_canvas_picture(std::vector<Layer>& layers, const compositor::CanvasSpec& canvas) {
  if (layers.size() != 1) return nullptr;
  const auto* picture = compositor::covering_picture(layers.front(), canvas.width, canvas.height);
  if (picture == nullptr || !compositor::in_export_yuv(*picture)) return nullptr;
  return &std::get<compositor::Yuv420p>(layers.front().content);
}

// The picture's rows without padding: its own planes when they are so
// already (they are taken, and the picture is left empty), else copied into
// `reuse`'s buffers, which are written over as they are when of the right size.
Yuv420Planes tight_planes(compositor::Yuv420p& picture, Yuv420Planes reuse) {
  Yuv420Planes planes = std::move(reuse);
  planes.width = picture.width;
  planes.height = picture.height;
  if (compositor::tightly_packed(picture)) {
    planes.y = std::move(picture.y);
    planes.u = std::move(picture.u);
    planes.v = std::move(picture.v);
    return planes;
  }
  const auto copy = [](std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in,
                       std::uint32_t stride, std::uint32_t row, std::uint32_t rows) {
    out.resize(static_cast<std::size_t>(row) * rows);
    for (std::uint32_t r = 0; r < rows; ++r) {
      std::memcpy(out.data() + static_cast<std::size_t>(r) * row,
                  in.data() + static_cast<std::size_t>(r) * stride, row);
    }
  };
  copy(planes.y, picture.y, picture.y_stride, picture.width, picture.height);
  copy(planes.u, picture.u, picture.u_stride, picture.width / 2, picture.height / 2);
  copy(planes.v, picture.v, picture.v_stride, picture.width / 2, picture.height / 2);
  return planes;
}

// Planes done with, kept for the next frames and pictures to write into:
// fresh memory would otherwise be faulted in, or cleared (12 MB for a 4K
// frame), before every sample of it is written. What comes back: the frames
// the encoder is done with, from whichever thread drops them last, and the
// planes of the video pictures the frame stage is done with; the layer stage
// copies the pictures it decodes into them, and the frame stage writes frames
// into them.
class PlanesRecycler : public std::enable_shared_from_this<PlanesRecycler> {
 public:
  // Planes to write over (empty when none came back).
  Yuv420Planes take() {
    std::lock_guard lock(mutex_);
    if (free_.empty()) return {};
    Yuv420Planes planes = std::move(free_.back());
    free_.pop_back();
    return planes;
  }

  // Shares `planes`; when the last holder drops them they come back here.
  SharedPlanes share(Yuv420Planes planes) {
    return SharedPlanes(new Yuv420Planes(std::move(planes)), [self = shared_from_this()](Yuv420Planes* done) {
      self->give_back(std::move(*done));
      delete done;
    });
  }

  // The planes of the video pictures in `layers` (left empty).
  void give_back(std::vector<Layer>& layers) {
    for (Layer& layer : layers) give_back(layer);
  }

 private:
  // Frames and pictures in flight are few, so a few kept planes cover them.
  static constexpr std::size_t kKept = 8;

  void give_back(Layer& layer) {
    for_each_video_picture(layer, [this](compositor::Yuv420p& picture) {
      give_back(Yuv420Planes{std::move(picture.y), std::move(picture.u), std::move(picture.v), 0, 0});
    });
  }

  void give_back(Yuv420Planes planes) {
    if (planes.y.capacity() == 0) return;
    std::lock_guard lock(mutex_);
    if (free_.size() < kKept) free_.push_back(std::move(planes));
  }

  std::mutex mutex_;
  std::vector<Yuv420Planes> free_;
};

// The video pictures of the layers, transitions' sides included.
std::size_t pictures_in(std::vector<Layer>& layers) {
  std::size_t count = 0;
  for (Layer& layer : layers) for_each_video_picture(layer, [&count](const compositor::Yuv420p&) { ++count; });
  return count;
}

// Whether the outgoing and the incoming side of the crossfade in `layers`
// show the same picture as in `before` (at the same place in the list).
std::pair<bool, bool> fade_sides_unchanged(const std::vector<Layer>& layers,
                                           const std::vector<Layer>& before) {
  for (std::size_t i = 0; i < layers.size() && i < before.size(); ++i) {
    const auto* now = std::get_if<compositor::Transition>(&layers[i].content);
    if (now == nullptr) continue;
    const auto* then = std::get_if<compositor::Transition>(&before[i].content);
    if (then == nullptr || !now->from || !now->to || !then->from || !then->to)
      return {false, false};
    return {*now->from == *then->from, *now->to == *then->to};
  }
  return {false, false};
}

// What the layer stage hands to the compositing stage for one frame.
struct Repeat {};  // the same instant as the frame before
using LayerItem = std::variant<std::vector<Layer>, Repeat, EngineError>;
using FrameItem = EngineResult<SharedPlanes>;

}  // namespace

Yuv420Planes background_planes(const compositor::CanvasSpec& canvas) {
  const int r = canvas.background[0], g = canvas.background[1], b = canvas.background[2];
  Yuv420Planes planes;
  planes.width = canvas.width;
  planes.height = canvas.height;
  const std::size_t chroma = static_cast<std::size_t>(canvas.width / 2) * (canvas.height / 2);
  planes.y.assign(static_cast<std::size_t>(canvas.width) * canvas.height, compositor::export_luma(r, g, b));
  planes.u.assign(chroma, compositor::export_cb(r, g, b));
  planes.v.assign(chroma, compositor::export_cr(r, g, b));
  return planes;
}

ExportClock ExportClock::of(const models::Project& project, models::Rational export_fps) {
  const models::Rational rate = project.timeline.frame_rate;
  ExportClock clock;
  clock.a = static_cast<__int128>(rate.num) * export_fps.den;
  clock.b = static_cast<__int128>(export_fps.num) * rate.den;
  clock.last_tick = std::max<std::int64_t>(project.timeline.duration().value - 1, 0);
  clock.animated = transform_animated(project);
  return clock;
}

__int128 ExportClock::frame_count() const {
  const __int128 ticks = static_cast<__int128>(last_tick) + 1;
  return (ticks * b + a - 1) / a;
}

std::pair<std::int64_t, float> ExportClock::at(std::uint64_t frame) const {
  const __int128 q = static_cast<__int128>(frame) * a;
  const auto tick = static_cast<std::int64_t>(std::min<__int128>(q / b, last_tick));
  const float fraction =
      animated ? static_cast<float>(static_cast<double>(q - static_cast<__int128>(tick) * b) /
                                    static_cast<double>(b))
               : 0.0F;
  return {tick, fraction};
}

struct ExportDevice::Owned {
  compositor::gpu::GpuContext gpu;
  compositor::Compositor compositor;
};

ExportDevice::ExportDevice(const compositor::gpu::GpuContext& gpu, compositor::Compositor& compositor,
                           compositor::YuvConversion conversion)
    : gpu_(&gpu), compositor_(&compositor), conversion_(conversion) {}

ExportDevice::ExportDevice(bool legacy_cpu_path) : legacy_cpu_path_(legacy_cpu_path) {}

ExportDevice::~ExportDevice() = default;

std::optional<std::uint32_t> ExportDevice::texture_limit() const {
  if (gpu_ == nullptr) return std::nullopt;
  return gpu_->max_texture_dimension_2d();
}

EngineResult<ExportDevice::Drawing> ExportDevice::get(const compositor::CanvasSpec& canvas) {
  if (gpu_ == nullptr) {
    auto gpu = compositor::gpu::init();
    if (!gpu) return std::unexpected(EngineError::export_(gpu.error().message()));
    const std::uint32_t limit = gpu->max_texture_dimension_2d();
    if (canvas.width > limit || canvas.height > limit) {
      return std::unexpected(EngineError::preview(
          compositor::CompositorError::texture_too_large(canvas.width, canvas.height, limit).message()));
    }
    auto made = compositor::Compositor::create(*gpu);
    if (!made) return std::unexpected(EngineError::export_(made.error().message()));
    owned_ = std::make_unique<Owned>(Owned{std::move(*gpu), std::move(*made)});
    gpu_ = &owned_->gpu;
    compositor_ = &owned_->compositor;
    // The legacy path converts on the CPU whatever the device.
    conversion_ = legacy_cpu_path_ ? compositor::YuvConversion::Cpu : compositor::preferred_yuv_conversion(*gpu_);
  }
  return Drawing{*gpu_, *compositor_, conversion_};
}

struct ExportFrames::State {
  support::Receiver<FrameItem> frames;
  std::optional<EngineError> failed;
  std::jthread layers_thread;
  std::jthread frames_thread;
};

ExportFrames::ExportFrames(const models::Project& project, DecoderPool& pool, ExportDevice& device,
                           ExportClock clock, std::uint64_t frames, bool legacy_cpu_path, std::uint64_t first)
    : state_(std::make_unique<State>()) {
  const Size size = canvas_size(project);
  const compositor::CanvasSpec canvas{size.width, size.height, project.timeline.canvas.background};

  auto [layer_tx, layer_rx] = support::make_bounded_channel<LayerItem>(kQueuedFrames);
  auto [frame_tx, frame_rx] = support::make_bounded_channel<FrameItem>(kQueuedFrames);
  state_->frames = std::move(frame_rx);
  const auto recycler = std::make_shared<PlanesRecycler>();

  auto layers_thread = support::start_named_thread(
      "export-layers",
      [&project, &pool, canvas, clock, frames, first, legacy_cpu_path, recycler, tx = std::move(layer_tx)] {
        const models::Rational rate = project.timeline.frame_rate;
        GeneratorRasterizer raster;
        std::optional<std::pair<std::int64_t, float>> previous;
        std::size_t pictures = 0;  // in the last frame resolved
        for (std::uint64_t i = first; i < first + frames; ++i) {
          const auto instant = clock.at(i);
          if (previous == instant) {
            if (!tx.send(Repeat{})) return;
            continue;
          }
          previous = instant;
          // As many planes to copy decoded pictures into as the frame before used.
          for (std::size_t k = 0; k < pictures; ++k) {
            Yuv420Planes planes = recycler->take();
            if (planes.y.capacity() == 0) break;
            pool.keep_spent(spent_frame(std::move(planes.y), std::move(planes.u), std::move(planes.v)));
          }
          LayerContext ctx{project,         nullptr, pool,           raster, canvas,
                           legacy_cpu_path, {},      instant.second, {},     nullptr};
          ctx.forward_only = true;
          auto layers = resolve_layers(ctx, {instant.first, rate});
          if (!layers) {
            tx.send(std::move(layers.error()));
            return;
          }
          pictures = pictures_in(*layers);
          if (!tx.send(std::move(*layers))) return;
        }
      });

  if (!layers_thread) {
    state_->failed = EngineError::export_("export thread not started: " + layers_thread.error());
    return;
  }
  state_->layers_thread = std::move(*layers_thread);

  auto frames_thread = support::start_named_thread(
      "export-frames",
      [&device, canvas, recycler, rx = std::move(layer_rx), tx = std::move(frame_tx)] {
        // The threads that draw frames without a device, started when first needed.
        std::optional<support::ParallelFor> rows;
        // Planes taken for a frame the CPU then did not draw, for the next one.
        Yuv420Planes spare;
        SharedPlanes last;
        std::vector<Layer> last_layers;
        bool have_last_layers = false;
        // The held side of a crossfade, converted once for all its frames.
        compositor::CrossfadeLevels fade_levels;
        while (auto item = rx.recv()) {
          if (auto* error = std::get_if<EngineError>(&*item)) {
            tx.send(std::unexpected(std::move(*error)));
            return;
          }
          if (std::holds_alternative<Repeat>(*item)) {
            if (!tx.send(last)) return;
            continue;
          }
          auto& layers = std::get<std::vector<Layer>>(*item);
          if (have_last_layers && layers == last_layers) {
            recycler->give_back(layers);
            if (!tx.send(last)) return;
            continue;
          }
          const auto [same_from, same_to] = have_last_layers
                                                ? fade_sides_unchanged(layers, last_layers)
                                                : std::pair{false, false};
          fade_levels.same_as_before(same_from, same_to);
          if (layers.empty()) {
            last = std::make_shared<const Yuv420Planes>(background_planes(canvas));
          } else if (auto* picture = whole_canvas_picture(layers, canvas)) {
            // Taken over when tight, and then no longer compared with the next frame's.
            last = recycler->share(tight_planes(*picture, compositor::tightly_packed(*picture)
                                                              ? Yuv420Planes{}
                                                              : recycler->take()));
          } else if (auto drawn = compositor::Compositor::composite_yuv_on_cpu_over_base(
                         canvas, layers,
                         rows
                             ? *rows
                             : rows.emplace(support::ParallelFor::default_threads(), "export-rows"),
                         spare.y.capacity() != 0 ? spare : (spare = recycler->take()),
                         &fade_levels)) {
            // A picture with a title or inset pictures over it: drawn without
            // a device, which the export then never opens, over the decoded
            // picture's own planes where they can be the frame's (the layer
            // stage made them for this frame alone), and then no longer
            // compared with the next frame's.
            if (!*drawn) {
              tx.send(std::unexpected(EngineError::preview(drawn->error().message())));
              return;
            }
            last = recycler->share(std::move(**drawn));
          } else {
            auto drawing = device.get(canvas);
            if (!drawing) {
              tx.send(std::unexpected(std::move(drawing.error())));
              return;
            }
            auto planes = drawing->compositor.composite_yuv(drawing->gpu, canvas, layers, drawing->conversion,
                                                            spare.y.capacity() != 0 ? std::move(spare) : recycler->take());
            spare = {};
            if (!planes) {
              tx.send(std::unexpected(EngineError::preview(planes.error().message())));
              return;
            }
            last = recycler->share(std::move(*planes));
          }
          recycler->give_back(last_layers);
          last_layers = std::move(layers);
          have_last_layers = true;
          if (!tx.send(last)) return;
        }
      });
  // Without this stage the layer stage's next send fails and it returns.
  if (!frames_thread) {
    state_->failed = EngineError::export_("export thread not started: " + frames_thread.error());
    return;
  }
  state_->frames_thread = std::move(*frames_thread);
}

ExportFrames::~ExportFrames() {
  // Without a receiver the stages' next send fails and they return.
  state_->frames.reset();
  if (state_->frames_thread.joinable()) state_->frames_thread.join();
  if (state_->layers_thread.joinable()) state_->layers_thread.join();
}

EngineResult<SharedPlanes> ExportFrames::next() {
  if (state_->failed) return std::unexpected(*state_->failed);
  auto item = state_->frames.recv();
  if (!item) {
    state_->failed = EngineError::export_("frame pipeline ended early");
    return std::unexpected(*state_->failed);
  }
  if (!*item) state_->failed = item->error();
  return std::move(*item);
}

}  // namespace tarvane::engine
