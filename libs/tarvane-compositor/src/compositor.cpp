#include "tarvane/compositor/compositor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "effect_table.hpp"
#include "frame_resources.hpp"
#include "layer_validation.hpp"
#include "pipelines.hpp"
#include "placement.hpp"
#include "rgba_rows_to_yuv.hpp"
#include "tarvane/support/parallel_for.hpp"
#include "upright_image.hpp"
#include "upright_picture.hpp"
#include "vk/check.hpp"
#include "vk/device.hpp"
#include "vk/resources.hpp"
#include "yuv_rows_to_rgba.hpp"

namespace tarvane::compositor {
namespace {

using Error = CompositorError;
using Color = std::array<float, 4>;

constexpr Color kTransparent{0.0F, 0.0F, 0.0F, 0.0F};
constexpr VkDeviceSize kUniformBlock = 64 * 1024;
constexpr VkDeviceSize kStagingBlock = 4 * 1024 * 1024;

struct EffectParams {
  std::array<float, 4> resolution{};  // W, H, 1/W, 1/H
  std::array<float, 4> p0{};
  std::array<float, 4> p1{};
  std::array<float, 4> pass_info{};  // pass index, pass count, canvas pixel
  EffectFrame frame;                 // where the layer lies (the whole canvas for a transition)
};
static_assert(sizeof(EffectParams) == 128);

struct RgbaToYuvParams {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t y_stride;
  std::uint32_t uv_stride;
};
static_assert(sizeof(RgbaToYuvParams) == 16);

using UploadKey = std::tuple<VkFormat, std::uint32_t, std::uint32_t>;

// One texture of the upload pool. An RGBA texture remembers the shared pixel
// list it holds: shared pixels never change, so the same list given again (a
// title over many frames) needs no new upload. The ink box is the part of
// those pixels that is not fully transparent.
struct UploadTexture {
  std::unique_ptr<vk::Image> image;
  std::shared_ptr<const std::vector<std::uint8_t>> holds;
  InkBox ink;
};

// The upload textures a drawn layer was given this frame (Y, U, V or one RGBA).
struct Uploaded {
  std::array<vk::Image*, 3> planes{};
  InkBox ink;  // of an RGBA layer
};

// One descriptor of a bind group.
struct Bind {
  VkDescriptorType type;
  VkImageView view = VK_NULL_HANDLE;
  VkSampler sampler = VK_NULL_HANDLE;
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceSize offset = 0;
  VkDeviceSize range = 0;
};

Bind texture(const vk::Image& image) { return {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, image.view()}; }
Bind sampler(VkSampler s) { return {VK_DESCRIPTOR_TYPE_SAMPLER, VK_NULL_HANDLE, s}; }
Bind uniform(const ArenaSlice& slice) {
  return {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
          VK_NULL_HANDLE,
          VK_NULL_HANDLE,
          slice.buffer,
          slice.offset,
          slice.size};
}
Bind uniform_buffer(const vk::Buffer& buffer) {
  return {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
          VK_NULL_HANDLE,
          VK_NULL_HANDLE,
          buffer.get(),
          0,
          buffer.size()};
}
Bind storage(const vk::Buffer& buffer) {
  return {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
          VK_NULL_HANDLE,
          VK_NULL_HANDLE,
          buffer.get(),
          0,
          VK_WHOLE_SIZE};
}

// The planes of a width x height frame in the memory of `reuse`: buffers
// already of the right size are neither cleared nor moved.
Yuv420Planes planes_in(Yuv420Planes reuse, std::uint32_t width, std::uint32_t height) {
  Yuv420Planes planes = std::move(reuse);
  planes.width = width;
  planes.height = height;
  const std::size_t chroma = static_cast<std::size_t>(width / 2) * (height / 2);
  planes.y.resize(static_cast<std::size_t>(width) * height);
  planes.u.resize(chroma);
  planes.v.resize(chroma);
  return planes;
}

}  // namespace

struct Compositor::Impl {
  // First member: released last, after every object made on it.
  std::shared_ptr<vk::Device> device;
  PipelineSet pipes;
  vk::Buffer params_buffer;  // "rgba_to_yuv_params"
  vk::CommandPool command_pool;
  VkCommandBuffer cmd = VK_NULL_HANDLE;
  vk::Fence fence;
  FrameArena uniforms{VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, "frame_uniforms", kUniformBlock};
  FrameArena staging{VK_BUFFER_USAGE_TRANSFER_SRC_BIT, "layer_upload_staging", kStagingBlock};
  DescriptorAllocator descriptors;

  struct Target {
    vk::Image texture;    // "composite_target"
    vk::Buffer readback;  // "readback"
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t padded_row = 0;  // bytes per read-back row, a multiple of 256
  };
  std::optional<Target> target;

  struct Scratch {
    vk::Image orig;  // "scratch_orig": the untouched placed layer
    vk::Image a;     // "scratch_a"
    vk::Image b;     // "scratch_b"
    // "scratch_side": a transition's first side, kept while the second
    // side's effects run through the three above. Made on first need.
    std::optional<vk::Image> side;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
  };
  std::optional<Scratch> scratch;

  struct YuvOutputs {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::array<vk::Buffer, 3> storage;   // "y_out", "u_out", "v_out"
    std::array<vk::Buffer, 3> readback;  // "storage_readback" (unused when direct)
    std::array<std::uint64_t, 3> samples{};
    // Storage buffers the CPU can read in place: no copy into read-back buffers.
    bool direct = false;
  };
  std::optional<YuvOutputs> yuv;

  // The upload pool: textures by (format, width, height), and how many of each
  // key this frame has handed out. The k-th same-key upload of a frame reuses
  // the k-th texture; a key unused for kUploadIdleFrames frames is released.
  std::map<UploadKey, std::vector<std::unique_ptr<UploadTexture>>> upload_textures;
  std::map<UploadKey, std::size_t> upload_used;
  std::map<UploadKey, std::uint64_t> upload_last_frame;  // frame index of the key's last use
  std::uint64_t frame_index = 0;
  std::unordered_map<const Layer*, Uploaded> frame_uploads;

  // Threads of the CPU conversions, started by the first frame that needs them.
  std::unique_ptr<support::ParallelFor> rows;
  // The device is itself a CPU: the preview takes the CPU route there.
  bool cpu_device = false;

  // A frame whose bottom is drawn on the CPU (a covering picture or a
  // crossfade of two): `bottom_rows(rgba, row, begin, end)` draws its rows
  // [begin, end) into `rgba` (holding row `begin`, rows `row` bytes apart),
  // and only the band of rows [band_y0, band_y1) that later layers can touch
  // goes into the target and comes back out. Empty when the target holds the
  // whole canvas. `cpu_rows`, when `keep_bottom` asked for it, holds every
  // row of the bottom, tightly packed in the frame's staging memory: the
  // finished canvas's rows outside the band; otherwise those rows are drawn
  // again where they are needed.
  std::function<void(std::uint8_t*, std::size_t, std::uint32_t, std::uint32_t)> bottom_rows;
  // The bottom when it is one picture in the export's YUV: its rows outside
  // the band are its own samples, as a frame of that picture alone is
  // exported, instead of the same drawn and converted back.
  const Yuv420p* bottom_picture = nullptr;
  std::unique_ptr<CrossfadeMix> bottom_mix;
  bool keep_bottom = true;
  // A preview frame: a dip to black at the bottom may be drawn on the CPU,
  // within a level of the device. An export's frames are the device's to the
  // level on either route.
  bool preview_frame = false;
  const std::uint8_t* cpu_rows = nullptr;
  std::uint32_t band_y0 = 0;
  std::uint32_t band_y1 = 0;
  // Where row `r` of the finished canvas is, after render_to_readback.
  const std::uint8_t* canvas_row(std::uint32_t r) const {
    if (cpu_rows != nullptr && (r < band_y0 || r >= band_y1)) return cpu_rows + std::size_t{r} * target->width * 4;
    return target->readback.mapped() + std::size_t{r} * target->padded_row;
  }

  CompositorStats stats;
  Color canvas_clear{};
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  const vk::Device& dev() const { return *device; }

  std::expected<void, Error> init();
  std::expected<void, Error> ensure_target(std::uint32_t w, std::uint32_t h);
  std::expected<void, Error> ensure_scratch(std::uint32_t w, std::uint32_t h);
  std::expected<void, Error> ensure_yuv_outputs(std::uint32_t w, std::uint32_t h);
  std::expected<void, Error> begin_frame(const char* label);
  void abandon_frame();
  template <typename T>
  std::expected<T, Error> abandon_on_error(std::expected<T, Error> result) {
    if (!result) abandon_frame();
    return result;
  }
  std::expected<void, Error> submit_and_wait();

  std::expected<UploadTexture*, Error> acquire_upload(VkFormat format, std::uint32_t w,
                                                      std::uint32_t h);
  std::expected<void, Error> upload_layer(const Layer& layer);
  // Counts a frame and releases the upload textures it leaves idle too long.
  void next_frame();
  std::expected<void, Error> upload_frame(std::span<const Layer> layers);
  std::expected<void, Error> upload_plane(vk::Image& image, const std::uint8_t* src,
                                          std::uint32_t stride, std::uint32_t row_bytes,
                                          std::uint32_t rows);

  template <typename T>
  std::expected<ArenaSlice, Error> push_uniform(const T& value);
  std::expected<VkDescriptorSet, Error> make_set(VkDescriptorSetLayout layout, const char* label,
                                                 std::initializer_list<Bind> binds);
  void begin_pass(vk::Image& image, bool clear, const Color& clear_color, const char* label);
  void end_pass();
  void draw(VkPipeline pipeline, VkPipelineLayout layout, VkDescriptorSet set,
            std::uint32_t vertices);

  std::expected<void, Error> prepare_layer(std::uint32_t w, std::uint32_t h, const Layer& layer,
                                           float opacity);
  // Runs `effects` over the layer drawn in "scratch_orig"; `frame` says where
  // on the canvas the layer lies, for the effects laid out about it.
  std::expected<vk::Image*, Error> run_effects(std::uint32_t w, std::uint32_t h,
                                               const std::vector<LayerEffect>& effects,
                                               const EffectFrame& frame = {});
  std::expected<void, Error> composite_scratch(vk::Image& view, bool clear_first, float opacity);
  // Copies a scratch texture into another, cleared first, at an opacity.
  std::expected<void, Error> copy_scratch(vk::Image& from, vk::Image& to, float opacity);
  // Lays a whole scratch texture over `to` at an opacity (premultiplied
  // source-over), `to` cleared to `clear_color` first when `clear_first`.
  std::expected<void, Error> lay_scratch(vk::Image& from, vk::Image& to, bool clear_first,
                                         const Color& clear_color, float opacity,
                                         const char* label);
  // Draws the two sides of a transition as each draws alone (its effects run
  // over it, at its own opacity); gives the images holding `from` and `to`.
  std::expected<std::pair<vk::Image*, vk::Image*>, Error> draw_transition_sides(
      std::uint32_t w, std::uint32_t h, const Transition& t);
  // On the CPU route a video picture that covers the canvas goes into the
  // target converted on the CPU, and what lies below it is not drawn.
  std::expected<void, Error> encode_layers(const CanvasSpec& canvas, std::span<const Layer> layers,
                                           YuvConversion route);
  std::expected<void, Error> clear_target(const char* label);
  // A frame call must use this compositor's GPU context and valid layers.
  std::expected<void, Error> check_frame_call(const gpu::GpuContext& context,
                                              const CanvasSpec& canvas,
                                              std::span<const Layer> layers);
  support::ParallelFor& row_threads();
  // Draws the bottom's rows (all when `keep_bottom`, else the band's) into
  // staging memory, split by bands of an even number of rows over the row
  // threads, and puts rows [band_y0, band_y1) into the target.
  std::expected<void, Error> fill_target_on_cpu();
  // A crossfade the CPU draws level for level as the device would: two
  // limited-range pictures that cover the canvas, and the device has the
  // crossfade shader.
  bool crossfade_on_cpu(const Transition& t, std::uint32_t w, std::uint32_t h) const;
  // The side a dip to black shows at its progress, when it can be drawn
  // straight at the fade's opacity (a plain layer); null otherwise.
  const Layer* dip_to_black_side(const Transition& t) const;
  // A frame the CPU can draw whole: the topmost picture covering the canvas
  // (or, without one, the background) and only upright pictures above it.
  // Above the pictures, straight-alpha images placed texel for pixel (titles).
  // Without a base picture, a crossfade of two may be the bottom.
  struct CpuFrame {
    const Yuv420p* base = nullptr;
    const Yuv420p* fade_from = nullptr;
    const Yuv420p* fade_to = nullptr;
    std::shared_ptr<const CrossfadeMix> fade_mix;
    // The crossfade's side whose levels are kept from frame to frame, if any.
    std::optional<CrossfadeLevels::Side> fade_kept;
    std::vector<UprightPicture> above;
    std::vector<UprightImage> images;  // over `above`
    Hidden hidden;  // of the base, by the largest picture above
  };
  static std::optional<CpuFrame> plan_cpu_frame(const CanvasSpec& canvas, std::span<const Layer> layers);
  // Draws a planned frame into `rgba` (tightly packed rows), split by bands
  // of rows over the row threads.
  void draw_cpu_frame(const CanvasSpec& canvas, const CpuFrame& frame, std::uint8_t* rgba);
  // Draws the rows [begin, end) of a planned frame into `rgba`, which holds
  // row `begin` (rows `row` bytes apart); of the base picture only the
  // columns [x_begin, x_end) (the pictures above are drawn whole).
  static void draw_cpu_rows(const CanvasSpec& canvas, const CpuFrame& frame, std::uint8_t* rgba,
                            std::size_t row, std::uint32_t begin, std::uint32_t end,
                            std::uint32_t x_begin = 0, std::uint32_t x_end = UINT32_MAX);
  // A planned frame in YUV: drawn a few rows at a time over the row threads
  // and converted while still in the processor's cache. Where only a
  // base picture in the export's YUV shows (the 2 × 2 blocks no picture above
  // reaches), the frame holds that picture's own samples, as a frame of that
  // picture alone is exported.
  static Yuv420Planes cpu_frame_yuv(const CanvasSpec& canvas, const CpuFrame& frame, Yuv420Planes reuse,
                                    support::ParallelFor& threads);
  // A planned frame drawn over its base picture's own samples (in the
  // export's YUV, rows tightly packed): only the 2 × 2 blocks the pictures
  // and images above reach are written, as cpu_frame_yuv writes them; the
  // base's other samples are the frame's already. The rows drawn are all
  // drawn before any is written, since drawing a row reads the chroma of its
  // neighbours. False, and nothing written, when more than half the rows
  // would be drawn: their RGBA would not stay in the processor's cache, and
  // copying the base costs less.
  static bool cpu_frame_over_base(const CanvasSpec& canvas, const CpuFrame& frame, Yuv420p& base,
                                  support::ParallelFor& threads);
  // Validates, records and runs the frame, and leaves the canvas in the
  // read-back buffer (rows `padded_row` bytes apart).
  std::expected<void, Error> render_to_readback(const gpu::GpuContext& context,
                                                const CanvasSpec& canvas,
                                                std::span<const Layer> layers, YuvConversion route);
  std::expected<Yuv420Planes, Error> yuv_on_gpu(const CanvasSpec& canvas,
                                                std::span<const Layer> layers);
  Yuv420Planes yuv_on_cpu(Yuv420Planes reuse);
};

std::expected<void, Error> Compositor::Impl::init() {
  auto pipes_result = build_pipelines(dev());
  if (!pipes_result) return std::unexpected(pipes_result.error());
  pipes = std::move(*pipes_result);

  auto params =
      vk::Buffer::create(dev(), sizeof(RgbaToYuvParams),
                         VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                         vk::MemoryUse::Upload, "rgba_to_yuv_params");
  if (!params) return std::unexpected(params.error());
  params_buffer = std::move(*params);

  VkCommandPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  pool_info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pool_info.queueFamilyIndex = dev().queue_family();
  VkCommandPool pool = VK_NULL_HANDLE;
  if (auto r = vk::check(vkCreateCommandPool(dev().get(), &pool_info, nullptr, &pool),
                         "vkCreateCommandPool");
      !r) {
    return r;
  }
  command_pool = vk::CommandPool(dev().get(), pool);
  VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  alloc.commandPool = pool;
  alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  alloc.commandBufferCount = 1;
  if (auto r = vk::check(vkAllocateCommandBuffers(dev().get(), &alloc, &cmd),
                         "vkAllocateCommandBuffers");
      !r) {
    return r;
  }
  VkFenceCreateInfo fence_info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  VkFence raw_fence = VK_NULL_HANDLE;
  if (auto r =
          vk::check(vkCreateFence(dev().get(), &fence_info, nullptr, &raw_fence), "vkCreateFence");
      !r) {
    return r;
  }
  fence = vk::Fence(dev().get(), raw_fence);
  return {};
}

std::expected<void, Error> Compositor::Impl::ensure_target(std::uint32_t w, std::uint32_t h) {
  if (target && target->width == w && target->height == h) return {};
  target.reset();
  Target t;
  // Written by copies too: a picture converted on the CPU goes straight in.
  auto texture = vk::Image::create(dev(), w, h, kColorFormat,
                                   VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                                       VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                       VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                                   "composite_target");
  if (!texture) return std::unexpected(texture.error());
  t.texture = std::move(*texture);
  // 4 × width rounded up to a multiple of 256.
  t.padded_row = ((w + 63) / 64) * 256;
  auto readback =
      vk::Buffer::create(dev(), static_cast<VkDeviceSize>(t.padded_row) * h,
                         VK_BUFFER_USAGE_TRANSFER_DST_BIT, vk::MemoryUse::Readback, "readback");
  if (!readback) return std::unexpected(readback.error());
  t.readback = std::move(*readback);
  t.width = w;
  t.height = h;
  target = std::move(t);
  ++stats.target_creations;
  return {};
}

std::expected<void, Error> Compositor::Impl::ensure_scratch(std::uint32_t w, std::uint32_t h) {
  if (scratch && scratch->width == w && scratch->height == h) return {};
  scratch.reset();
  Scratch s;
  const VkImageUsageFlags usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
  for (auto [image, label] : {std::pair{&s.orig, "scratch_orig"}, std::pair{&s.a, "scratch_a"},
                              std::pair{&s.b, "scratch_b"}}) {
    auto created = vk::Image::create(dev(), w, h, kColorFormat, usage, label);
    if (!created) return std::unexpected(created.error());
    *image = std::move(*created);
  }
  s.width = w;
  s.height = h;
  scratch = std::move(s);
  ++stats.scratch_creations;
  return {};
}

std::expected<void, Error> Compositor::Impl::ensure_yuv_outputs(std::uint32_t w, std::uint32_t h) {
  if (yuv && yuv->width == w && yuv->height == h) return {};
  yuv.reset();
  YuvOutputs out;
  out.width = w;
  out.height = h;
  const std::uint64_t chroma = static_cast<std::uint64_t>(w / 2) * (h / 2);
  out.samples = {static_cast<std::uint64_t>(w) * h, chroma, chroma};
  const std::array<const char*, 3> labels{"y_out", "u_out", "v_out"};
  const VkBufferUsageFlags usage =
      VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
  // A plane of 0 samples (a canvas 1 pixel wide or high) still needs a buffer
  // of non-zero size to bind.
  const auto bytes = [&](std::size_t i) { return std::max<VkDeviceSize>(4 * out.samples[i], 4); };
  out.direct = dev().unified_readback();
  for (std::size_t i = 0; i < 3 && out.direct; ++i) {
    auto storage =
        vk::Buffer::create(dev(), bytes(i), usage, vk::MemoryUse::UnifiedReadback, labels[i]);
    if (storage) {
      out.storage[i] = std::move(*storage);
    } else {
      out.direct = false;
    }
  }
  if (!out.direct) {
    for (std::size_t i = 0; i < 3; ++i) {
      auto storage =
          vk::Buffer::create(dev(), bytes(i), usage, vk::MemoryUse::DeviceLocal, labels[i]);
      if (!storage) return std::unexpected(storage.error());
      out.storage[i] = std::move(*storage);
      auto readback = vk::Buffer::create(dev(), bytes(i), VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                         vk::MemoryUse::Readback, "storage_readback");
      if (!readback) return std::unexpected(readback.error());
      out.readback[i] = std::move(*readback);
    }
  }
  yuv = std::move(out);
  return {};
}

std::expected<void, Error> Compositor::Impl::begin_frame(const char* label) {
  uniforms.reset();
  staging.reset();
  descriptors.reset(dev());
  frame_uploads.clear();
  if (auto r = vk::check(vkResetCommandBuffer(cmd, 0), "vkResetCommandBuffer"); !r) return r;
  VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  if (auto r = vk::check(vkBeginCommandBuffer(cmd, &begin), "vkBeginCommandBuffer"); !r) return r;
  dev().set_name(VK_OBJECT_TYPE_COMMAND_BUFFER, reinterpret_cast<std::uint64_t>(cmd), label);
  return {};
}

// A frame that failed half-way: drop its commands and every layout the
// recording assumed. Every frame redraws its textures from a clear or an
// upload, so nothing of value is lost.
void Compositor::Impl::abandon_frame() {
  vkResetCommandBuffer(cmd, 0);
  if (target) target->texture.forget_layout();
  if (scratch) {
    scratch->orig.forget_layout();
    scratch->a.forget_layout();
    scratch->b.forget_layout();
  }
  for (auto& [key, list] : upload_textures) {
    for (auto& texture : list) {
      texture->image->forget_layout();
      texture->holds.reset();  // its upload may never have run
    }
  }
}

std::expected<void, Error> Compositor::Impl::submit_and_wait() {
  if (auto r = vk::check(vkEndCommandBuffer(cmd), "vkEndCommandBuffer"); !r) return r;
  VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &cmd;
  if (auto r = vk::check(vkQueueSubmit(dev().queue(), 1, &submit, fence.get()), "vkQueueSubmit");
      !r) {
    return r;
  }
  const VkFence f = fence.get();
  const VkResult waited = vkWaitForFences(dev().get(), 1, &f, VK_TRUE, UINT64_MAX);
  vkResetFences(dev().get(), 1, &f);
  // The frame never finished (device lost): its read-back cannot be mapped.
  if (waited != VK_SUCCESS) return std::unexpected(Error::buffer_map());
  return {};
}

std::expected<UploadTexture*, Error> Compositor::Impl::acquire_upload(VkFormat format,
                                                                      std::uint32_t w,
                                                                      std::uint32_t h) {
  const UploadKey key{format, w, h};
  auto& list = upload_textures[key];
  std::size_t& used = upload_used[key];
  if (used >= list.size()) {
    auto image = vk::Image::create(dev(), w, h, format,
                                   VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                                   "layer_upload");
    if (!image) return std::unexpected(image.error());
    list.push_back(std::make_unique<UploadTexture>(
        UploadTexture{std::make_unique<vk::Image>(std::move(*image)), nullptr, {}}));
    ++stats.upload_textures;
    ++stats.upload_textures_created;
  }
  upload_last_frame[key] = frame_index;
  return list[used++].get();
}

// Copies `rows` rows of `row_bytes` bytes, `stride` apart in `src`, tightly
// packed into staging memory, and records their copy into `image`.
std::expected<void, Error> Compositor::Impl::upload_plane(vk::Image& image, const std::uint8_t* src,
                                                          std::uint32_t stride,
                                                          std::uint32_t row_bytes,
                                                          std::uint32_t rows) {
  const VkDeviceSize size = static_cast<VkDeviceSize>(row_bytes) * rows;
  auto slice = staging.allocate(dev(), size, 16);
  if (!slice) return std::unexpected(slice.error());
  if (stride == row_bytes) {
    std::memcpy(slice->data, src, size);
  } else {
    for (std::uint32_t r = 0; r < rows; ++r) {
      std::memcpy(slice->data + static_cast<std::size_t>(r) * row_bytes,
                  src + static_cast<std::size_t>(r) * stride, row_bytes);
    }
  }
  image.transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
  VkBufferImageCopy region{};
  region.bufferOffset = slice->offset;
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {image.width(), image.height(), 1};
  vkCmdCopyBufferToImage(cmd, slice->buffer, image.get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                         &region);
  image.transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  return {};
}

std::expected<void, Error> Compositor::Impl::upload_layer(const Layer& layer) {
  if (const auto* rgba = std::get_if<Rgba>(&layer.content)) {
    auto tex = acquire_upload(VK_FORMAT_R8G8B8A8_UNORM, rgba->width, rgba->height);
    if (!tex) return std::unexpected(tex.error());
    UploadTexture& t = **tex;
    if (t.holds != rgba->pixels) {
      t.holds.reset();
      if (auto r = upload_plane(*t.image, rgba->pixels->data(), rgba->width * 4, rgba->width * 4,
                                rgba->height);
          !r) {
        return r;
      }
      t.holds = rgba->pixels;
      t.ink = ink_box(*rgba->pixels, rgba->width, rgba->height);
      ++stats.rgba_uploads;
    }
    frame_uploads[&layer] = Uploaded{{t.image.get(), nullptr, nullptr}, t.ink};
  } else if (const auto* f = std::get_if<Yuv420p>(&layer.content)) {
    const std::uint32_t cw = chroma_side(f->width);
    const std::uint32_t ch = chroma_side(f->height);
    auto y = acquire_upload(VK_FORMAT_R8_UNORM, f->width, f->height);
    if (!y) return std::unexpected(y.error());
    auto u = acquire_upload(VK_FORMAT_R8_UNORM, cw, ch);
    if (!u) return std::unexpected(u.error());
    auto v = acquire_upload(VK_FORMAT_R8_UNORM, cw, ch);
    if (!v) return std::unexpected(v.error());
    if (auto r = upload_plane(*(*y)->image, f->y.data(), f->y_stride, f->width, f->height); !r) {
      return r;
    }
    if (auto r = upload_plane(*(*u)->image, f->u.data(), f->u_stride, cw, ch); !r) return r;
    if (auto r = upload_plane(*(*v)->image, f->v.data(), f->v_stride, cw, ch); !r) return r;
    frame_uploads[&layer] = Uploaded{{(*y)->image.get(), (*u)->image.get(), (*v)->image.get()}, {}};
  }
  return {};
}

// Uploads happen before any pass (copies cannot run inside one), in the order
// the layers are drawn.
void Compositor::Impl::next_frame() {
  ++frame_index;
  // Every earlier frame has finished on the GPU, so idle textures can go.
  for (auto it = upload_last_frame.begin(); it != upload_last_frame.end();) {
    if (frame_index - it->second > kUploadIdleFrames) {
      stats.upload_textures -= upload_textures[it->first].size();
      upload_textures.erase(it->first);
      upload_used.erase(it->first);
      it = upload_last_frame.erase(it);
    } else {
      ++it;
    }
  }
}

std::expected<void, Error> Compositor::Impl::upload_frame(std::span<const Layer> layers) {
  next_frame();
  for (auto& [key, used] : upload_used) used = 0;
  for (const Layer& layer : layers) {
    if (const auto* t = std::get_if<Transition>(&layer.content)) {
      if (t->from) {
        if (auto r = upload_layer(*t->from); !r) return r;
      }
      if (t->to) {
        if (auto r = upload_layer(*t->to); !r) return r;
      }
    } else if (auto r = upload_layer(layer); !r) {
      return r;
    }
  }
  return {};
}

template <typename T>
std::expected<ArenaSlice, Error> Compositor::Impl::push_uniform(const T& value) {
  const VkDeviceSize align =
      std::max<VkDeviceSize>(dev().limits().minUniformBufferOffsetAlignment, 16);
  auto slice = uniforms.allocate(dev(), sizeof(T), align);
  if (!slice) return std::unexpected(slice.error());
  std::memcpy(slice->data, &value, sizeof(T));
  return slice;
}

std::expected<VkDescriptorSet, Error> Compositor::Impl::make_set(
    VkDescriptorSetLayout layout, const char* label, std::initializer_list<Bind> binds) {
  auto set = descriptors.allocate(dev(), layout, label);
  if (!set) return std::unexpected(set.error());
  std::array<VkDescriptorImageInfo, 8> images{};
  std::array<VkDescriptorBufferInfo, 8> buffers{};
  std::array<VkWriteDescriptorSet, 8> writes{};
  std::uint32_t n = 0;
  for (const Bind& b : binds) {
    VkWriteDescriptorSet& w = writes[n];
    w = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    w.dstSet = *set;
    w.dstBinding = n;
    w.descriptorCount = 1;
    w.descriptorType = b.type;
    switch (b.type) {
      case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE:
        images[n] = {VK_NULL_HANDLE, b.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        w.pImageInfo = &images[n];
        break;
      case VK_DESCRIPTOR_TYPE_SAMPLER:
        images[n] = {b.sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
        w.pImageInfo = &images[n];
        break;
      default:
        buffers[n] = {b.buffer, b.offset, b.range};
        w.pBufferInfo = &buffers[n];
        break;
    }
    ++n;
  }
  vkUpdateDescriptorSets(dev().get(), n, writes.data(), 0, nullptr);
  return *set;
}

void Compositor::Impl::begin_pass(vk::Image& image, bool clear, const Color& clear_color,
                                  const char* label) {
  image.transition(cmd, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  dev().begin_label(cmd, label);
  VkRenderingAttachmentInfo attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
  attachment.imageView = image.view();
  attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  attachment.loadOp = clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
  attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
  std::memcpy(attachment.clearValue.color.float32, clear_color.data(), sizeof(float) * 4);
  VkRenderingInfo info{VK_STRUCTURE_TYPE_RENDERING_INFO};
  info.renderArea = {{0, 0}, {image.width(), image.height()}};
  info.layerCount = 1;
  info.colorAttachmentCount = 1;
  info.pColorAttachments = &attachment;
  vkCmdBeginRendering(cmd, &info);
  const VkViewport viewport{
      0.0F, 0.0F, static_cast<float>(image.width()), static_cast<float>(image.height()),
      0.0F, 1.0F};
  vkCmdSetViewport(cmd, 0, 1, &viewport);
  vkCmdSetScissor(cmd, 0, 1, &info.renderArea);
}

void Compositor::Impl::end_pass() {
  vkCmdEndRendering(cmd);
  dev().end_label(cmd);
}

void Compositor::Impl::draw(VkPipeline pipeline, VkPipelineLayout layout, VkDescriptorSet set,
                            std::uint32_t vertices) {
  vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
  vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set, 0, nullptr);
  vkCmdDraw(cmd, vertices, 1, 0, 0);
}

std::expected<void, Error> Compositor::Impl::prepare_layer(std::uint32_t w, std::uint32_t h,
                                                           const Layer& layer, float opacity) {
  const VkSampler samp = pipes.sampler.get();
  if (const auto* solid = std::get_if<Solid>(&layer.content)) {
    SolidUniforms u;
    u.color = {solid->rgba[0] / 255.0F, solid->rgba[1] / 255.0F, solid->rgba[2] / 255.0F,
               solid->rgba[3] / 255.0F};
    u.placement = placement_uniforms(w, h, layer.placement, layer.uv_rect, opacity, 0.0F);
    auto buf = push_uniform(u);
    if (!buf) return std::unexpected(buf.error());
    auto set = make_set(pipes.solid_bind.get(), "solid_bind", {uniform(*buf)});
    if (!set) return std::unexpected(set.error());
    draw(pipes.solid_pipeline.get(), pipes.solid_layout.get(), *set, 6);
    return {};
  }
  const auto found = frame_uploads.find(&layer);
  if (found == frame_uploads.end()) return {};  // Adjustment, Transition: nothing to draw
  const Uploaded& up = found->second;
  if (const auto* rgba = std::get_if<Rgba>(&layer.content)) {
    // Only the inked part is drawn: fully transparent texels leave the
    // target as it is, and a canvas-sized title is mostly such texels.
    LayerPlacement placement = layer.placement;
    UvRect uv = layer.uv_rect;
    if (auto part = crop_to_ink(placement, uv, rgba->width, rgba->height, up.ink)) {
      if (!part->visible) return {};
      placement = part->placement;
      uv = part->uv_rect;
    }
    auto buf = push_uniform(placement_uniforms(w, h, placement, uv, opacity, 0.0F));
    if (!buf) return std::unexpected(buf.error());
    auto set = make_set(pipes.blit_bind.get(), "blit_bind",
                        {texture(*up.planes[0]), sampler(samp), uniform(*buf)});
    if (!set) return std::unexpected(set.error());
    draw(pipes.blit_pipeline.get(), pipes.blit_layout.get(), *set, 6);
  } else if (const auto* f = std::get_if<Yuv420p>(&layer.content)) {
    auto buf = push_uniform(placement_uniforms(w, h, layer.placement, layer.uv_rect, opacity, yuv_flags(*f)));
    if (!buf) return std::unexpected(buf.error());
    auto set = make_set(pipes.yuv_bind.get(), "yuv_bind",
                        {texture(*up.planes[0]), texture(*up.planes[1]), texture(*up.planes[2]),
                         sampler(samp), uniform(*buf)});
    if (!set) return std::unexpected(set.error());
    draw(pipes.yuv_pipeline.get(), pipes.yuv_layout.get(), *set, 6);
  }
  return {};
}

std::expected<vk::Image*, Error> Compositor::Impl::run_effects(
    std::uint32_t w, std::uint32_t h, const std::vector<LayerEffect>& effects,
    const EffectFrame& frame) {
  vk::Image* source = &scratch->orig;
  bool write_a = true;  // runs on across effects: a, b, a, ...
  for (const LayerEffect& effect : effects) {
    if (pipes.effects.pipelines.empty()) return source;
    const auto found = pipes.effects.passes.find(effect.effect_id);
    if (found == pipes.effects.passes.end()) continue;  // unknown ids are skipped
    const std::vector<std::size_t>& passes = found->second;
    const std::size_t count = std::min(passes_needed(effect.effect_id, effect.params), passes.size());
    for (std::size_t k = 0; k < count; ++k) {
      EffectParams params;
      params.resolution = {static_cast<float>(w), static_cast<float>(h),
                           1.0F / static_cast<float>(w), 1.0F / static_cast<float>(h)};
      std::copy_n(effect.params.begin(), 4, params.p0.begin());
      std::copy_n(effect.params.begin() + 4, 4, params.p1.begin());
      params.pass_info = {static_cast<float>(k), static_cast<float>(count), effect.canvas_pixel,
                          0.0F};
      params.frame = frame;
      auto buf = push_uniform(params);
      if (!buf) return std::unexpected(buf.error());
      vk::Image* out = write_a ? &scratch->a : &scratch->b;
      source->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
      if (source != &scratch->orig) {
        scratch->orig.transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
      }
      auto set = make_set(
          pipes.effect_bind.get(), "effect_bind",
          {texture(*source), texture(scratch->orig), sampler(pipes.sampler.get()), uniform(*buf)});
      if (!set) return std::unexpected(set.error());
      begin_pass(*out, true, kTransparent, "effect_pass");
      draw(pipes.effects.pipelines[passes[k]].get(), pipes.effect_layout.get(), *set, 3);
      end_pass();
      source = out;
      write_a = !write_a;
    }
  }
  return source;
}

std::expected<void, Error> Compositor::Impl::lay_scratch(vk::Image& from, vk::Image& to,
                                                         bool clear_first, const Color& clear_color,
                                                         float opacity, const char* label) {
  auto buf = push_uniform(full_canvas_placement(opacity));
  if (!buf) return std::unexpected(buf.error());
  from.transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  auto set = make_set(pipes.blit_bind.get(), "composite_bind",
                      {texture(from), sampler(pipes.sampler.get()), uniform(*buf)});
  if (!set) return std::unexpected(set.error());
  begin_pass(to, clear_first, clear_color, label);
  draw(pipes.composite_pipeline.get(), pipes.composite_layout.get(), *set, 6);
  end_pass();
  return {};
}

std::expected<void, Error> Compositor::Impl::composite_scratch(vk::Image& view, bool clear_first,
                                                               float opacity) {
  return lay_scratch(view, target->texture, clear_first, canvas_clear, opacity, "effect_composite");
}

std::expected<void, Error> Compositor::Impl::copy_scratch(vk::Image& from, vk::Image& to,
                                                          float opacity) {
  return lay_scratch(from, to, true, kTransparent, opacity, "transition_side");
}

std::expected<std::pair<vk::Image*, vk::Image*>, Error> Compositor::Impl::draw_transition_sides(
    std::uint32_t w, std::uint32_t h, const Transition& t) {
  const auto draw_into = [&](vk::Image& image, const Layer* side,
                             float opacity) -> std::expected<void, Error> {
    begin_pass(image, true, kTransparent, "transition_side");
    if (side != nullptr) {
      if (auto r = prepare_layer(w, h, *side, opacity); !r) return r;
    }
    end_pass();
    return {};
  };
  // A side without effects, straight at its own opacity.
  const auto draw_plain = [&](vk::Image& image, const std::unique_ptr<Layer>& side) {
    return draw_into(image, side.get(), side ? side->placement.opacity : 1.0F);
  };
  const auto has_effects = [](const std::unique_ptr<Layer>& side) {
    return side && !side->effects.empty();
  };
  if (!has_effects(t.from) && !has_effects(t.to)) {
    if (auto r = draw_plain(scratch->orig, t.from); !r) return std::unexpected(r.error());
    if (auto r = draw_plain(scratch->a, t.to); !r) return std::unexpected(r.error());
    return std::pair{&scratch->orig, &scratch->a};
  }
  // An effect chain runs through "scratch_orig", "scratch_a" and
  // "scratch_b", so the first side waits in an image of its own.
  if (!scratch->side) {
    auto created = vk::Image::create(
        dev(), w, h, kColorFormat, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
        "scratch_side");
    if (!created) return std::unexpected(created.error());
    scratch->side = std::move(*created);
  }
  // The side drawn whole, its chain run over it: where the chain ended.
  const auto with_effects = [&](const Layer& side) -> std::expected<vk::Image*, Error> {
    if (auto r = draw_into(scratch->orig, &side, 1.0F); !r) return std::unexpected(r.error());
    return run_effects(w, h, side.effects, effect_frame(w, h, side.placement));
  };
  vk::Image* from = &*scratch->side;
  if (has_effects(t.from)) {
    auto chain = with_effects(*t.from);
    if (!chain) return std::unexpected(chain.error());
    if (auto r = copy_scratch(**chain, *from, t.from->placement.opacity); !r)
      return std::unexpected(r.error());
  } else if (auto r = draw_plain(*from, t.from); !r) {
    return std::unexpected(r.error());
  }
  if (!has_effects(t.to)) {
    if (auto r = draw_plain(scratch->a, t.to); !r) return std::unexpected(r.error());
    return std::pair{from, &scratch->a};
  }
  auto chain = with_effects(*t.to);
  if (!chain) return std::unexpected(chain.error());
  vk::Image* to = *chain;
  if (t.to->placement.opacity < 1.0F) {
    vk::Image* spare = to == &scratch->a ? &scratch->b : &scratch->a;
    if (auto r = copy_scratch(*to, *spare, t.to->placement.opacity); !r)
      return std::unexpected(r.error());
    to = spare;
  }
  return std::pair{from, to};
}

std::expected<void, Error> Compositor::Impl::clear_target(const char* label) {
  begin_pass(target->texture, true, canvas_clear, label);
  end_pass();
  return {};
}

support::ParallelFor& Compositor::Impl::row_threads() {
  if (!rows) {
    rows = std::make_unique<support::ParallelFor>(support::ParallelFor::default_threads(),
                                                  "compositor-rows");
  }
  return *rows;
}

std::expected<void, Error> Compositor::Impl::fill_target_on_cpu() {
  Target& t = *target;
  const std::size_t row = static_cast<std::size_t>(t.width) * 4;
  const std::uint32_t first = keep_bottom ? 0 : band_y0;
  const std::uint32_t last = keep_bottom ? t.height : band_y1;
  if (first >= last) return {};
  auto slice = staging.allocate(dev(), row * (last - first), 16);
  if (!slice) return std::unexpected(slice.error());
  support::ParallelFor& threads = row_threads();
  const std::uint32_t rows = last - first;
  const std::size_t bands = std::min<std::size_t>(threads.threads() * 4, (rows + 1) / 2);
  const auto band_rows = static_cast<std::uint32_t>(((rows + bands - 1) / bands + 1) / 2 * 2);
  threads.run(bands, [&](std::size_t band) {
    const auto begin = static_cast<std::uint32_t>(band * band_rows);
    if (begin < rows) {
      bottom_rows(slice->data + begin * row, row, first + begin, first + std::min(begin + band_rows, rows));
    }
  });
  if (keep_bottom) cpu_rows = slice->data;
  if (band_y0 < band_y1) {
    t.texture.transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    dev().begin_label(cmd, "picture_upload");
    VkBufferImageCopy region{};
    region.bufferOffset = slice->offset + row * (band_y0 - first);
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageOffset = {0, static_cast<std::int32_t>(band_y0), 0};
    region.imageExtent = {t.width, band_y1 - band_y0, 1};
    vkCmdCopyBufferToImage(cmd, slice->buffer, t.texture.get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                           &region);
    dev().end_label(cmd);
  }
  return {};
}

bool Compositor::Impl::crossfade_on_cpu(const Transition& t, std::uint32_t w, std::uint32_t h) const {
  if (t.transition_id != "crossfade" || !t.from || !t.to) return false;
  if (pipes.transitions.pipelines.empty() || !pipes.transitions.index.contains(t.transition_id)) return false;
  const Yuv420p* from = covering_picture(*t.from, w, h);
  const Yuv420p* to = covering_picture(*t.to, w, h);
  return from != nullptr && to != nullptr && !from->full_range && !to->full_range;
}

std::optional<Compositor::Impl::CpuFrame> Compositor::Impl::plan_cpu_frame(const CanvasSpec& canvas,
                                                                        std::span<const Layer> layers) {
  CpuFrame frame;
  for (std::size_t k = layers.size(); k-- > 0;) {
    if ((frame.base = covering_picture(layers[k], canvas.width, canvas.height)) != nullptr) {
      layers = layers.subspan(k + 1);
      break;
    }
  }
  // A crossfade of two limited-range pictures covering the canvas at the
  // bottom, drawn as fill_target_on_cpu draws it for the device.
  if (frame.base == nullptr && !layers.empty()) {
    const auto* t = std::get_if<Transition>(&layers.front().content);
    if (t != nullptr && t->transition_id == "crossfade" && t->from && t->to) {
      const Yuv420p* from = covering_picture(*t->from, canvas.width, canvas.height);
      const Yuv420p* to = covering_picture(*t->to, canvas.width, canvas.height);
      if (from == nullptr || to == nullptr || from->full_range || to->full_range) return std::nullopt;
      frame.fade_from = from;
      frame.fade_to = to;
      frame.fade_mix = std::make_shared<const CrossfadeMix>(crossfade_mix(t->progress));
      layers = layers.subspan(1);
    }
  }
  std::uint64_t hidden_area = 0;
  for (const Layer& layer : layers) {
    if (std::holds_alternative<Rgba>(layer.content)) {
      auto image = upright_image(layer, canvas.width, canvas.height);
      if (!image) return std::nullopt;
      frame.images.push_back(*image);
      continue;
    }
    // A picture over an image would be drawn below it.
    if (!frame.images.empty()) return std::nullopt;
    auto placed = upright_picture(layer, canvas.width, canvas.height);
    if (!placed) return std::nullopt;
    // The largest picture above hides the base picture under it, which is
    // then left undrawn.
    const std::uint64_t area = std::uint64_t{placed->x1 - placed->x0} * (placed->y1 - placed->y0);
    if (area > hidden_area) {
      hidden_area = area;
      frame.hidden = {placed->x0, placed->x1, placed->y0, placed->y1};
    }
    frame.above.push_back(std::move(*placed));
  }
  return frame;
}

void Compositor::Impl::draw_cpu_rows(const CanvasSpec& canvas, const CpuFrame& frame,
                                     std::uint8_t* rgba, std::size_t row, std::uint32_t begin,
                                     std::uint32_t end, std::uint32_t x_begin, std::uint32_t x_end) {
  if (frame.base != nullptr) {
    yuv420p_rows_to_rgba(*frame.base, rgba, row, begin, end, frame.hidden, x_begin, x_end);
  } else if (frame.fade_mix) {
    crossfade_rows_to_rgba(*frame.fade_from, *frame.fade_to, *frame.fade_mix, rgba, row, begin, end,
                           frame.fade_kept ? &*frame.fade_kept : nullptr);
  } else {
    const std::uint32_t background = std::uint32_t{canvas.background[0]} |
                                     std::uint32_t{canvas.background[1]} << 8 |
                                     std::uint32_t{canvas.background[2]} << 16 | 0xFF000000U;
    for (std::uint32_t x = 0; x < canvas.width; ++x) std::memcpy(rgba + x * 4, &background, 4);
    for (std::uint32_t y = begin + 1; y < end; ++y)
      std::memcpy(rgba + (y - begin) * row, rgba, row);
  }
  for (const UprightPicture& placed : frame.above)
    upright_picture_rows(placed, rgba, row, begin, end);
  for (const UprightImage& placed : frame.images) upright_image_rows(placed, rgba, row, begin, end);
}

namespace {

// The picture's own samples of the rows [begin, end) (pairs), columns
// [x0, x1) (even), into planes of its size.
void copy_picture_rows(const Yuv420p& picture, Yuv420Planes& planes, std::uint32_t begin, std::uint32_t end,
                       std::uint32_t x0, std::uint32_t x1) {
  const std::size_t width = planes.width;
  const std::size_t half = width / 2;
  for (std::uint32_t y = begin; y < end; ++y) {
    std::memcpy(planes.y.data() + std::size_t{y} * width + x0,
                picture.y.data() + std::size_t{y} * picture.y_stride + x0, x1 - x0);
  }
  for (std::uint32_t y = begin / 2; y < end / 2; ++y) {
    std::memcpy(planes.u.data() + y * half + x0 / 2, picture.u.data() + std::size_t{y} * picture.u_stride + x0 / 2,
                (x1 - x0) / 2);
    std::memcpy(planes.v.data() + y * half + x0 / 2, picture.v.data() + std::size_t{y} * picture.v_stride + x0 / 2,
                (x1 - x0) / 2);
  }
}

// The columns the pictures and images above the base reach in the rows
// [y, y + 2) (y even), as pairs of columns, into `covered`, sorted by their
// first column (they may overlap).
void covered_columns(const CanvasSpec& canvas, std::span<const UprightPicture> above,
                     std::span<const UprightImage> images, std::uint32_t y,
                     std::vector<std::pair<std::uint32_t, std::uint32_t>>& covered) {
  covered.clear();
  const auto cover = [&](std::uint32_t x0, std::uint32_t x1, std::uint32_t y0, std::uint32_t y1) {
    if (y1 <= y || y0 >= y + 2 || x0 >= x1) return;
    covered.emplace_back(x0 / 2 * 2, std::min(canvas.width, (x1 + 1) / 2 * 2));
  };
  for (const UprightPicture& placed : above) cover(placed.x0, placed.x1, placed.y0, placed.y1);
  for (const UprightImage& placed : images) cover(placed.x0, placed.x1, placed.y0, placed.y1);
  std::sort(covered.begin(), covered.end());
}

// The rows [y0, y1) and columns [x0, x1) (pairs of each) that the pictures
// and images above the base reach; no rows when none reaches any.
struct DrawnBox {
  std::uint32_t x0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t y1 = 0;
};

DrawnBox drawn_box(const CanvasSpec& canvas, std::span<const UprightPicture> above,
                   std::span<const UprightImage> images) {
  DrawnBox box{canvas.width, 0, canvas.height, 0};
  const auto reach = [&](std::uint32_t x0, std::uint32_t x1, std::uint32_t y0, std::uint32_t y1) {
    if (x0 >= x1 || y0 >= y1) return;
    box.y0 = std::min(box.y0, y0 / 2 * 2);
    box.y1 = std::max(box.y1, std::min(canvas.height, (y1 + 1) / 2 * 2));
    box.x0 = std::min(box.x0, x0 / 2 * 2);
    box.x1 = std::max(box.x1, std::min(canvas.width, (x1 + 1) / 2 * 2));
  };
  for (const UprightPicture& placed : above) reach(placed.x0, placed.x1, placed.y0, placed.y1);
  for (const UprightImage& placed : images) reach(placed.x0, placed.x1, placed.y0, placed.y1);
  return box;
}

}  // namespace

Yuv420Planes Compositor::Impl::cpu_frame_yuv(const CanvasSpec& canvas, const CpuFrame& frame,
                                             Yuv420Planes reuse, support::ParallelFor& threads) {
  Yuv420Planes planes = planes_in(std::move(reuse), canvas.width, canvas.height);
  const std::size_t row = std::size_t{canvas.width} * 4;
  // Bands of an even number of rows, a few per thread, as in yuv_on_cpu.
  const std::size_t bands = std::min<std::size_t>(threads.threads() * 4, (canvas.height + 1) / 2);
  const auto band_rows =
      static_cast<std::uint32_t>(((canvas.height + bands - 1) / bands + 1) / 2 * 2);
  // The rows [drawn_y0, drawn_y1) are drawn, in the columns [drawn_x0,
  // drawn_x1); pairs of rows and of columns, so that every chroma sample is
  // either copied or converted. Beside the pictures above, the base's own
  // samples are copied in the end, so only their columns are drawn.
  std::uint32_t drawn_y0 = 0;
  std::uint32_t drawn_y1 = canvas.height;
  std::uint32_t drawn_x0 = 0;
  std::uint32_t drawn_x1 = canvas.width;
  const Yuv420p* base = frame.base;
  if (base != nullptr && in_export_yuv(*base)) {
    const DrawnBox box = drawn_box(canvas, frame.above, frame.images);
    drawn_y0 = box.y0;
    drawn_y1 = box.y1;
    drawn_x0 = box.x0;
    drawn_x1 = box.x1;
  }
  const auto copy_base = [&](std::uint32_t begin, std::uint32_t end, std::uint32_t x0,
                             std::uint32_t x1) { copy_picture_rows(*base, planes, begin, end, x0, x1); };
  // In the drawn rows [begin, end), the base's own samples again beside the
  // pictures above: in the 2 × 2 blocks none of them reaches.
  const auto base_beside = [&](std::uint32_t begin, std::uint32_t end) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> covered;
    for (std::uint32_t y = begin; y < end; y += 2) {
      covered_columns(canvas, frame.above, frame.images, y, covered);
      std::uint32_t x = 0;
      for (const auto& [x0, x1] : covered) {
        if (x < x0) copy_base(y, y + 2, x, x0);
        x = std::max(x, x1);
      }
      if (x < canvas.width) copy_base(y, y + 2, x, canvas.width);
    }
  };
  threads.run(bands, [&](std::size_t band) {
    const auto begin = static_cast<std::uint32_t>(band * band_rows);
    if (begin >= canvas.height) return;
    const std::uint32_t end = std::min(begin + band_rows, canvas.height);
    constexpr std::uint32_t kChunk = 16;  // rows: 240 KiB at 3840 pixels
    thread_local std::vector<std::uint8_t> chunk;
    if (chunk.size() < row * kChunk) chunk.resize(row * kChunk);
    for (std::uint32_t r = begin; r < end; r += kChunk) {
      const std::uint32_t stop = std::min(r + kChunk, end);
      const std::uint32_t from = std::clamp(drawn_y0, r, stop);
      const std::uint32_t to = std::clamp(drawn_y1, from, stop);
      if (r < from) copy_base(r, from, 0, canvas.width);
      if (from < to) {
        draw_cpu_rows(canvas, frame, chunk.data(), row, from, to, drawn_x0, drawn_x1);
        rgba_rows_to_yuv420p(chunk.data(), row, from, to, planes, drawn_x0, drawn_x1);
        if (base != nullptr && in_export_yuv(*base)) base_beside(from, to);
      }
      if (to < stop) copy_base(to, stop, 0, canvas.width);
    }
  });
  return planes;
}

bool Compositor::Impl::cpu_frame_over_base(const CanvasSpec& canvas, const CpuFrame& frame,
                                           Yuv420p& base, support::ParallelFor& threads) {
  const DrawnBox box = drawn_box(canvas, frame.above, frame.images);
  if (box.y0 >= box.y1) return true;  // nothing above: the base is the frame
  const std::uint32_t rows = box.y1 - box.y0;
  if (std::uint64_t{rows} * 2 > canvas.height) return false;
  const std::size_t row = std::size_t{canvas.width} * 4;
  // Kept by the thread that draws frames, for its next ones; the row
  // threads write and read it through this reference.
  thread_local std::vector<std::uint8_t> kept;
  std::vector<std::uint8_t>& drawn = kept;
  if (drawn.size() < row * rows) drawn.resize(row * rows);
  // A band of at least kBandPixels: a title's few rows are drawn by this
  // thread alone, since waking the others for them costs more than it saves
  // while an encoder keeps every core busy.
  constexpr std::uint64_t kBandPixels = std::uint64_t{1} << 17;
  const std::uint64_t pixels = std::uint64_t{rows} * (box.x1 - box.x0);
  const std::size_t bands =
      std::max<std::uint64_t>(1, std::min<std::uint64_t>({std::uint64_t{threads.threads()} * 4,
                                                          (rows + 1) / 2, pixels / kBandPixels}));
  const auto band_rows = static_cast<std::uint32_t>(((rows + bands - 1) / bands + 1) / 2 * 2);
  const auto each_band = [&](const auto& work) {
    threads.run(bands, [&](std::size_t band) {
      const auto begin = static_cast<std::uint32_t>(box.y0 + band * band_rows);
      if (begin < box.y1) work(begin, std::min(begin + band_rows, box.y1));
    });
  };
  each_band([&](std::uint32_t begin, std::uint32_t end) {
    draw_cpu_rows(canvas, frame, drawn.data() + std::size_t{begin - box.y0} * row, row, begin, end,
                  box.x0, box.x1);
  });
  // Every sample of the base that drawing reads has been read: only now is
  // any written.
  const YuvSamples out{base.y.data(), base.u.data(), base.v.data(), canvas.width, canvas.height};
  each_band([&](std::uint32_t begin, std::uint32_t end) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> covered;
    for (std::uint32_t y = begin; y < end; y += 2) {
      covered_columns(canvas, frame.above, frame.images, y, covered);
      const std::uint8_t* pair = drawn.data() + std::size_t{y - box.y0} * row;
      // The blocks none of them reaches keep the base's own samples.
      std::uint32_t x0 = 0;
      std::uint32_t x1 = 0;
      for (const auto& [from, to] : covered) {
        if (from > x1) {
          if (x0 < x1) rgba_rows_to_yuv420p(pair, row, y, y + 2, out, x0, x1);
          x0 = from;
        }
        x1 = std::max(x1, to);
      }
      if (x0 < x1) rgba_rows_to_yuv420p(pair, row, y, y + 2, out, x0, x1);
    }
  });
  return true;
}

void Compositor::Impl::draw_cpu_frame(const CanvasSpec& canvas, const CpuFrame& frame,
                                      std::uint8_t* rgba) {
  const std::uint32_t rows = canvas.height;
  const std::size_t row = static_cast<std::size_t>(canvas.width) * 4;
  support::ParallelFor& threads = row_threads();
  // Bands of an even number of rows (the covering picture's chroma rows are
  // shared by pairs), a few per thread so that one slowed thread does not
  // hold up the frame.
  const std::size_t bands = std::min<std::size_t>(threads.threads() * 4, (rows + 1) / 2);
  const auto band_rows = static_cast<std::uint32_t>(((rows + bands - 1) / bands + 1) / 2 * 2);
  threads.run(bands, [&](std::size_t band) {
    const auto begin = static_cast<std::uint32_t>(band * band_rows);
    if (begin >= rows) return;
    const std::uint32_t end = std::min(begin + band_rows, rows);
    draw_cpu_rows(canvas, frame, rgba + std::size_t{begin} * row, row, begin, end);
  });
}

namespace {

// The rows [y0, y1) of a `h`-row canvas that `layers`, drawn over it, can
// change: the rows their quads cross (an RGBA layer's quad cropped to its
// ink, as it is drawn; `ink_of` gives its uploaded ink box), a few more for
// safety, even bounds. A layer that runs through passes over the whole canvas
// (effects, transitions, adjustments) can change every row.
template <typename InkOf>
std::pair<std::uint32_t, std::uint32_t> rows_touched(std::span<const Layer> layers, std::uint32_t h,
                                                     const InkOf& ink_of) {
  if (layers.empty()) return {0, 0};
  float top = static_cast<float>(h);
  float bottom = 0.0F;
  for (const Layer& layer : layers) {
    const bool placed = std::holds_alternative<Solid>(layer.content) || std::holds_alternative<Rgba>(layer.content) ||
                        std::holds_alternative<Yuv420p>(layer.content);
    if (!placed || !layer.effects.empty()) return {0, h};
    LayerPlacement p = layer.placement;
    if (const auto* rgba = std::get_if<Rgba>(&layer.content)) {
      if (const auto ink = ink_of(layer)) {
        if (auto part = crop_to_ink(p, layer.uv_rect, rgba->width, rgba->height, *ink)) {
          if (!part->visible) continue;
          p = part->placement;
        }
      }
    }
    const float half = 0.5F * (std::abs(p.size.x * std::sin(p.rotation)) + std::abs(p.size.y * std::cos(p.rotation)));
    if (!std::isfinite(half) || !std::isfinite(p.center.y)) return {0, h};
    top = std::min(top, p.center.y - half);
    bottom = std::max(bottom, p.center.y + half);
  }
  if (top >= bottom) return {0, 0};
  const float margin = 4.0F;
  const auto y0 = static_cast<std::uint32_t>(std::clamp(std::floor(top - margin), 0.0F, static_cast<float>(h)));
  const auto y1 = static_cast<std::uint32_t>(std::clamp(std::ceil(bottom + margin), 0.0F, static_cast<float>(h)));
  return {y0 / 2 * 2, std::min(h, (y1 + 1) / 2 * 2)};
}

bool is_drawable(const Layer& layer) {
  return std::holds_alternative<Solid>(layer.content) ||
         std::holds_alternative<Rgba>(layer.content) ||
         std::holds_alternative<Yuv420p>(layer.content);
}

// The opacity a dip to black shows its side at: the first side fading out
// over the first half, the second fading in over the second.
float dip_opacity_at(float progress) {
  const float p = std::clamp(progress, 0.0F, 1.0F);
  return p < 0.5F ? 1.0F - 2.0F * p : 2.0F * p - 1.0F;
}

}  // namespace

const Layer* Compositor::Impl::dip_to_black_side(const Transition& t) const {
  if (t.transition_id != "dip_to_black" || !pipes.transitions.index.contains(t.transition_id)) return nullptr;
  const Layer* side = t.progress < 0.5F ? t.from.get() : t.to.get();
  if (side == nullptr || !side->effects.empty() || !is_drawable(*side)) return nullptr;
  return side;
}

std::expected<void, Error> Compositor::Impl::encode_layers(const CanvasSpec& canvas,
                                                           std::span<const Layer> layers,
                                                           YuvConversion route) {
  const std::uint32_t w = canvas.width;
  const std::uint32_t h = canvas.height;
  width = w;
  height = h;
  canvas_clear = {canvas.background[0] / 255.0F, canvas.background[1] / 255.0F,
                  canvas.background[2] / 255.0F, 1.0F};

  // Nothing of an earlier frame's bottom is left to draw or read.
  bottom_rows = nullptr;
  bottom_picture = nullptr;
  cpu_rows = nullptr;
  // On the CPU route the frame starts at the topmost picture that covers the
  // canvas: what lies below it cannot show, and the picture itself goes into
  // the target converted on the CPU.
  const Yuv420p* base = nullptr;
  if (route == YuvConversion::Cpu) {
    for (std::size_t k = layers.size(); k-- > 0;) {
      if ((base = covering_picture(layers[k], w, h)) != nullptr) {
        layers = layers.subspan(k + 1);
        break;
      }
    }
  }
  // Likewise a crossfade between two such pictures at the bottom of the
  // frame: the CPU draws it the way the device draws it, without the device
  // drawing both sides into scratch images and mixing them (the dearest part
  // of such a frame on a CPU device).
  const Transition* crossfade = nullptr;
  if (route == YuvConversion::Cpu && base == nullptr && !layers.empty()) {
    const auto* t = std::get_if<Transition>(&layers.front().content);
    if (t != nullptr && crossfade_on_cpu(*t, w, h)) {
      crossfade = t;
      layers = layers.subspan(1);
    }
  }

  // And in a preview, a dip to black at the bottom whose shown side covers
  // the canvas: that picture, faded to the background (its one pass on the
  // device, as dip_to_black_side draws it, took 33-75 ms of a 1280 x 720
  // frame on four loaded cores).
  const Yuv420p* dip = nullptr;
  float dip_opacity = 1.0F;
  if (route == YuvConversion::Cpu && preview_frame && base == nullptr && crossfade == nullptr && !layers.empty()) {
    const auto* t = std::get_if<Transition>(&layers.front().content);
    if (const Layer* side = t != nullptr ? dip_to_black_side(*t) : nullptr) {
      if ((dip = covering_picture(*side, w, h)) != nullptr) {
        dip_opacity = dip_opacity_at(t->progress);
        layers = layers.subspan(1);
      }
    }
  }

  const bool needs_scratch = std::any_of(layers.begin(), layers.end(), [](const Layer& l) {
    return !l.effects.empty() || std::holds_alternative<Transition>(l.content);
  });
  if (needs_scratch) {
    if (auto r = ensure_scratch(w, h); !r) return r;
  }
  if (auto r = upload_frame(layers); !r) return r;
  // Only the rows the layers above can change go through the device.
  std::tie(band_y0, band_y1) = rows_touched(layers, h, [&](const Layer& layer) -> std::optional<InkBox> {
    const auto found = frame_uploads.find(&layer);
    if (found == frame_uploads.end()) return std::nullopt;
    return found->second.ink;
  });
  if (base != nullptr) {
    bottom_rows = [base](std::uint8_t* rgba, std::size_t row, std::uint32_t begin, std::uint32_t end) {
      yuv420p_rows_to_rgba(*base, rgba, row, begin, end);
    };
    if (in_export_yuv(*base)) bottom_picture = base;
  } else if (crossfade != nullptr) {
    bottom_mix = std::make_unique<CrossfadeMix>(crossfade_mix(crossfade->progress));
    bottom_rows = [&from = std::get<Yuv420p>(crossfade->from->content),
                   &to = std::get<Yuv420p>(crossfade->to->content),
                   &mix = *bottom_mix](std::uint8_t* rgba, std::size_t row, std::uint32_t begin, std::uint32_t end) {
      crossfade_rows_to_rgba(from, to, mix, rgba, row, begin, end);
    };
  } else if (dip != nullptr) {
    bottom_rows = [dip, dip_opacity, background = canvas.background](std::uint8_t* rgba, std::size_t row,
                                                                     std::uint32_t begin, std::uint32_t end) {
      yuv420p_rows_to_rgba(*dip, rgba, row, begin, end);
      faded_rows(rgba, row, dip->width, end - begin, dip_opacity, background);
    };
  }
  if (bottom_rows) {
    if (auto r = fill_target_on_cpu(); !r) return r;
  }

  bool nothing_drawn = base == nullptr && crossfade == nullptr && dip == nullptr;
  std::size_t i = 0;
  while (i < layers.size()) {
    const Layer& layer = layers[i];
    if (std::holds_alternative<Adjustment>(layer.content)) {
      if (nothing_drawn) {
        if (auto r = clear_target("composite_clear"); !r) return r;
      }
      if (!layer.effects.empty()) {
        // Copy what has been drawn so far into scratch_orig, run the chain
        // over it and lay the result back over the canvas.
        auto buf = push_uniform(full_canvas_placement(1.0F));
        if (!buf) return std::unexpected(buf.error());
        target->texture.transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        auto set =
            make_set(pipes.blit_bind.get(), "adjustment_copy_bind",
                     {texture(target->texture), sampler(pipes.sampler.get()), uniform(*buf)});
        if (!set) return std::unexpected(set.error());
        begin_pass(scratch->orig, true, kTransparent, "adjustment_copy_pass");
        draw(pipes.composite_pipeline.get(), pipes.composite_layout.get(), *set, 6);
        end_pass();
        auto result = run_effects(w, h, layer.effects);
        if (!result) return std::unexpected(result.error());
        if (auto r = composite_scratch(**result, false, layer.placement.opacity); !r) return r;
      }
      nothing_drawn = false;
      ++i;
    } else if (const auto* t = std::get_if<Transition>(&layer.content)) {
      if (const Layer* side = dip_to_black_side(*t)) {
        // A dip to black shows one side at a time, faded: drawn once,
        // straight over what lies below at the fade's opacity, instead of
        // both sides into scratch images, the fade into a third and that
        // over the canvas (the same mix within a level, in one pass of four).
        begin_pass(target->texture, nothing_drawn, canvas_clear, "dip_pass");
        if (auto r =
                prepare_layer(w, h, *side, dip_opacity_at(t->progress) * side->placement.opacity);
            !r) {
          return r;
        }
        end_pass();
        nothing_drawn = false;
        ++i;
        continue;
      }
      const auto sides = draw_transition_sides(w, h, *t);
      if (!sides) return std::unexpected(sides.error());
      const auto [from_side, to_side] = *sides;
      // The blend goes where neither side is.
      vk::Image& blend = to_side == &scratch->b ? scratch->a : scratch->b;
      const auto found = pipes.transitions.index.find(t->transition_id);
      // On the CPU route, a crossfade between two pictures that each cover
      // the canvas, with nothing below it, is blended straight into the
      // canvas: a mix of two opaque pictures is opaque, so laying it over the
      // background would copy it unchanged, at the cost of one more pass over
      // the canvas. (Other transitions may leave the background showing.)
      const bool straight_in = route == YuvConversion::Cpu && nothing_drawn && t->transition_id == "crossfade" &&
                               t->from && t->to &&
                               covering_picture(*t->from, w, h) != nullptr &&
                               covering_picture(*t->to, w, h) != nullptr;
      if (!pipes.transitions.pipelines.empty() && found != pipes.transitions.index.end()) {
        EffectParams params;
        params.resolution = {static_cast<float>(w), static_cast<float>(h),
                             1.0F / static_cast<float>(w), 1.0F / static_cast<float>(h)};
        params.p0 = {t->progress, 0.0F, 0.0F, 0.0F};
        params.pass_info = {0.0F, 1.0F, 0.0F, 0.0F};
        auto buf = push_uniform(params);
        if (!buf) return std::unexpected(buf.error());
        to_side->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        from_side->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        auto set = make_set(
            pipes.effect_bind.get(), "transition_bind",
            {texture(*to_side), texture(*from_side), sampler(pipes.sampler.get()), uniform(*buf)});
        if (!set) return std::unexpected(set.error());
        begin_pass(straight_in ? target->texture : blend, true,
                   straight_in ? canvas_clear : kTransparent, "transition_blend");
        draw(pipes.transitions.pipelines[found->second].get(), pipes.transition_layout.get(), *set,
             3);
        end_pass();
        if (!straight_in) {
          if (auto r = composite_scratch(blend, nothing_drawn, 1.0F); !r) return r;
        }
      } else if (auto r = composite_scratch(*to_side, nothing_drawn, 1.0F); !r) {
        return r;
      }
      nothing_drawn = false;
      ++i;
    } else if (!layer.effects.empty()) {
      begin_pass(scratch->orig, true, kTransparent, "effect_orig");
      if (auto r = prepare_layer(w, h, layer, 1.0F); !r) return r;
      end_pass();
      auto result = run_effects(w, h, layer.effects, effect_frame(w, h, layer.placement));
      if (!result) return std::unexpected(result.error());
      if (auto r = composite_scratch(**result, nothing_drawn, layer.placement.opacity); !r) {
        return r;
      }
      nothing_drawn = false;
      ++i;
    } else {
      // A run of plain layers shares one pass on the canvas.
      std::size_t end = i;
      while (end < layers.size() && layers[end].effects.empty() && is_drawable(layers[end])) {
        ++end;
      }
      begin_pass(target->texture, nothing_drawn, canvas_clear, "composite_pass");
      for (std::size_t k = i; k < end; ++k) {
        if (auto r = prepare_layer(w, h, layers[k], layers[k].placement.opacity); !r) return r;
      }
      end_pass();
      nothing_drawn = false;
      i = end;
    }
  }
  if (nothing_drawn) {
    if (auto r = clear_target("composite_clear"); !r) return r;
  }
  return {};
}

Compositor::Compositor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Compositor::Compositor(Compositor&&) noexcept = default;
Compositor& Compositor::operator=(Compositor&&) noexcept = default;
Compositor::~Compositor() = default;

std::expected<Compositor, CompositorError> Compositor::create(const gpu::GpuContext& context) {
  auto impl = std::make_unique<Impl>();
  impl->device = context.device();
  impl->cpu_device = context.adapter().type == gpu::AdapterType::Cpu;
  if (auto r = impl->init(); !r) return std::unexpected(r.error());
  return Compositor(std::move(impl));
}

CompositorStats Compositor::stats() const { return impl_->stats; }

std::expected<void, Error> Compositor::Impl::check_frame_call(const gpu::GpuContext& context,
                                                              const CanvasSpec& canvas,
                                                              std::span<const Layer> layers) {
  if (context.device() != device) {
    return std::unexpected(CompositorError::gpu("frame call with a different GPU context"));
  }
  return validate_layers(canvas.width, canvas.height, layers, dev().max_texture_side());
}

std::expected<void, Error> Compositor::Impl::render_to_readback(const gpu::GpuContext& context,
                                                                const CanvasSpec& canvas,
                                                                std::span<const Layer> layers,
                                                                YuvConversion route) {
  if (auto r = check_frame_call(context, canvas, layers); !r) return r;
  if (auto r = ensure_target(canvas.width, canvas.height); !r) return r;
  if (auto r = begin_frame("composite_encoder"); !r) return r;
  if (auto r = abandon_on_error(encode_layers(canvas, layers, route)); !r) return r;

  Target& t = *target;
  // Rows drawn on the CPU and left alone by the device stay where they are.
  const std::uint32_t y0 = bottom_rows ? band_y0 : 0;
  const std::uint32_t y1 = bottom_rows ? band_y1 : t.height;
  if (y0 < y1) {
    t.texture.transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    VkBufferImageCopy region{};
    region.bufferOffset = static_cast<VkDeviceSize>(t.padded_row) * y0;
    region.bufferRowLength = t.padded_row / 4;  // in texels
    region.bufferImageHeight = y1 - y0;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageOffset = {0, static_cast<std::int32_t>(y0), 0};
    region.imageExtent = {t.width, y1 - y0, 1};
    vkCmdCopyImageToBuffer(cmd, t.texture.get(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           t.readback.get(), 1, &region);
  }
  vk::full_barrier(cmd);
  if (auto r = abandon_on_error(submit_and_wait()); !r) return r;
  t.readback.invalidate();
  return {};
}

std::expected<RgbaFrame, CompositorError> Compositor::composite_rgba(
    const gpu::GpuContext& context, const CanvasSpec& canvas, std::span<const Layer> layers,
    std::vector<std::uint8_t> reuse) {
  return composite_rgba(context, canvas, layers,
                        impl_->cpu_device ? YuvConversion::Cpu : YuvConversion::Gpu,
                        std::move(reuse));
}

std::expected<RgbaFrame, CompositorError> Compositor::composite_rgba(
    const gpu::GpuContext& context, const CanvasSpec& canvas, std::span<const Layer> layers,
    YuvConversion route, std::vector<std::uint8_t> reuse) {
  Impl& im = *impl_;
  RgbaFrame frame;
  // Only the memory is taken over: every byte is written below.
  frame.bytes = std::move(reuse);
  // On the CPU route a frame of video pictures alone (the topmost one that
  // covers the canvas and upright ones above it) is drawn on the CPU straight
  // into the frame, without the copies into the canvas texture and back out.
  if (route == YuvConversion::Cpu) {
    if (auto r = im.check_frame_call(context, canvas, layers); !r) return std::unexpected(r.error());
    if (const auto plan = Impl::plan_cpu_frame(canvas, layers)) {
      frame.width = canvas.width;
      frame.height = canvas.height;
      frame.bytes.resize(static_cast<std::size_t>(canvas.width) * 4 * canvas.height);
      // A frame drawn without the device still counts towards idle uploads.
      im.next_frame();
      im.draw_cpu_frame(canvas, *plan, frame.bytes.data());
      return frame;
    }
  }
  im.keep_bottom = true;
  im.preview_frame = true;
  auto rendered = im.render_to_readback(context, canvas, layers, route);
  im.preview_frame = false;
  if (!rendered) return std::unexpected(rendered.error());
  const Impl::Target& t = *im.target;
  frame.width = t.width;
  frame.height = t.height;
  const std::size_t row = static_cast<std::size_t>(t.width) * 4;
  // Appended row by row: no zeroing of a buffer about to be overwritten.
  frame.bytes.clear();
  frame.bytes.reserve(row * t.height);
  for (std::uint32_t r = 0; r < t.height; ++r) {
    const std::uint8_t* from = im.canvas_row(r);
    frame.bytes.insert(frame.bytes.end(), from, from + row);
  }
  return frame;
}

Yuv420Planes Compositor::Impl::yuv_on_cpu(Yuv420Planes reuse) {
  const Target& t = *target;
  Yuv420Planes planes = planes_in(std::move(reuse), t.width, t.height);
  support::ParallelFor& threads = row_threads();
  // Bands of an even number of rows, a few per thread so that a thread slowed
  // by the rest of the machine does not hold up the frame.
  const std::size_t bands = std::min<std::size_t>(threads.threads() * 4, (t.height + 1) / 2);
  const std::uint32_t band_rows =
      static_cast<std::uint32_t>(((t.height + bands - 1) / bands + 1) / 2 * 2);
  const std::uint8_t* readback = t.readback.mapped();
  // Rows [y0, y1) come from the read-back; the others are the bottom's: the
  // own samples of a picture in the export's YUV, else drawn a few rows at a
  // time into memory the thread keeps, so that they are converted while still
  // in its cache.
  const std::uint32_t y0 = bottom_rows ? band_y0 : 0;
  const std::uint32_t y1 = bottom_rows ? band_y1 : t.height;
  const std::size_t row = std::size_t{t.width} * 4;
  const auto from_bottom = [&](std::uint32_t begin, std::uint32_t end) {
    if (bottom_picture != nullptr) {
      copy_picture_rows(*bottom_picture, planes, begin, end, 0, t.width);
      return;
    }
    constexpr std::uint32_t kChunk = 16;  // rows: 240 KiB at 3840 pixels
    thread_local std::vector<std::uint8_t> chunk;
    if (chunk.size() < row * kChunk) chunk.resize(row * kChunk);
    for (std::uint32_t r = begin; r < end; r += kChunk) {
      const std::uint32_t stop = std::min(r + kChunk, end);
      bottom_rows(chunk.data(), row, r, stop);
      rgba_rows_to_yuv420p(chunk.data(), row, r, stop, planes);
    }
  };
  threads.run(bands, [&](std::size_t band) {
    const auto begin = static_cast<std::uint32_t>(band * band_rows);
    if (begin >= t.height) return;
    const std::uint32_t end = std::min(begin + band_rows, t.height);
    if (begin < std::min(end, y0)) from_bottom(begin, std::min(end, y0));
    if (std::max(begin, y0) < std::min(end, y1)) {
      const std::uint32_t first = std::max(begin, y0);
      rgba_rows_to_yuv420p(readback + std::size_t{first} * t.padded_row, t.padded_row, first, std::min(end, y1),
                           planes);
    }
    if (std::max(begin, y1) < end) from_bottom(std::max(begin, y1), end);
  });
  return planes;
}

std::expected<Yuv420Planes, CompositorError> Compositor::composite_yuv(
    const gpu::GpuContext& context, const CanvasSpec& canvas, std::span<const Layer> layers,
    YuvConversion conversion, Yuv420Planes reuse) {
  Impl& im = *impl_;
  if (conversion == YuvConversion::Cpu) {
    // A frame of video pictures alone (the topmost one that covers the
    // canvas and upright ones above it) is drawn on the CPU as the preview
    // draws it, without the device: a picture in picture no longer goes
    // through it, nor its inset converted whole to RGBA for it.
    if (auto r = im.check_frame_call(context, canvas, layers); !r)
      return std::unexpected(r.error());
    if (const auto plan = Impl::plan_cpu_frame(canvas, layers)) {
      // A frame drawn without the device still counts towards idle uploads.
      im.next_frame();
      return Impl::cpu_frame_yuv(canvas, *plan, std::move(reuse), im.row_threads());
    }
    // Rows the device leaves alone are drawn and converted in one go.
    im.keep_bottom = false;
    if (auto r = im.render_to_readback(context, canvas, layers, conversion); !r) {
      return std::unexpected(r.error());
    }
    return im.yuv_on_cpu(std::move(reuse));
  }
  if (auto r = im.check_frame_call(context, canvas, layers); !r) return std::unexpected(r.error());
  return im.yuv_on_gpu(canvas, layers);
}

std::optional<std::expected<Yuv420Planes, CompositorError>> Compositor::composite_yuv_on_cpu(
    const CanvasSpec& canvas, std::span<const Layer> layers, support::ParallelFor& threads, Yuv420Planes& reuse) {
  // No texture is made: only what the layers themselves hold is checked.
  if (auto r = validate_layers(canvas.width, canvas.height, layers, std::numeric_limits<std::uint32_t>::max()); !r)
    return std::unexpected(r.error());
  const auto plan = Impl::plan_cpu_frame(canvas, layers);
  if (!plan) return std::nullopt;
  return Impl::cpu_frame_yuv(canvas, *plan, std::move(reuse), threads);
}

std::optional<std::expected<Yuv420Planes, CompositorError>>
Compositor::composite_yuv_on_cpu_over_base(const CanvasSpec& canvas, std::span<Layer> layers,
                                           support::ParallelFor& threads, Yuv420Planes& reuse,
                                           CrossfadeLevels* kept) {
  if (auto r = validate_layers(canvas.width, canvas.height, layers,
                               std::numeric_limits<std::uint32_t>::max());
      !r)
    return std::unexpected(r.error());
  auto plan = Impl::plan_cpu_frame(canvas, layers);
  if (!plan) return std::nullopt;
  // Every row of a crossfade (a frame without a base) is drawn, each side at
  // the canvas's size.
  if (kept != nullptr && plan->fade_mix && plan->fade_from->width == canvas.width &&
      plan->fade_from->height == canvas.height && plan->fade_to->width == canvas.width &&
      plan->fade_to->height == canvas.height)
    plan->fade_kept = kept->side_for(canvas.width, canvas.height);
  Yuv420p* base = nullptr;
  for (Layer& layer : layers) {
    if (std::get_if<Yuv420p>(&layer.content) == plan->base)
      base = std::get_if<Yuv420p>(&layer.content);
  }
  if (base != nullptr && in_export_yuv(*base) && tightly_packed(*base) &&
      Impl::cpu_frame_over_base(canvas, *plan, *base, threads)) {
    return Yuv420Planes{std::move(base->y), std::move(base->u), std::move(base->v), canvas.width,
                        canvas.height};
  }
  Yuv420Planes planes = Impl::cpu_frame_yuv(canvas, *plan, std::move(reuse), threads);
  if (plan->fade_kept) kept->drawn();
  return planes;
}

std::expected<Yuv420Planes, Error> Compositor::Impl::yuv_on_gpu(const CanvasSpec& canvas,
                                                                std::span<const Layer> layers) {
  if (auto r = ensure_target(canvas.width, canvas.height); !r) return std::unexpected(r.error());
  if (auto r = ensure_yuv_outputs(canvas.width, canvas.height); !r) {
    return std::unexpected(r.error());
  }
  if (auto r = begin_frame("composite_yuv_encoder"); !r) return std::unexpected(r.error());
  if (auto r = abandon_on_error(encode_layers(canvas, layers, YuvConversion::Gpu)); !r) {
    return std::unexpected(r.error());
  }

  // The previous frame has finished, so the parameter buffer is free to write.
  const RgbaToYuvParams params{canvas.width, canvas.height, canvas.width, canvas.width / 2};
  std::memcpy(params_buffer.mapped(), &params, sizeof(params));

  YuvOutputs& out = *yuv;
  target->texture.transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  auto set = abandon_on_error(
      make_set(pipes.rgba_to_yuv_bind.get(), "rgba_to_yuv_bind",
                  {texture(target->texture), storage(out.storage[0]), storage(out.storage[1]),
                   storage(out.storage[2]), uniform_buffer(params_buffer)}));
  if (!set) return std::unexpected(set.error());
  dev().begin_label(cmd, "rgba_to_yuv_pass");
  vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipes.rgba_to_yuv_pipeline.get());
  vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipes.rgba_to_yuv_layout.get(),
                          0, 1, &*set, 0, nullptr);
  vkCmdDispatch(cmd, (canvas.width + 7) / 8, (canvas.height + 7) / 8, 1);
  dev().end_label(cmd);
  vk::full_barrier(cmd);
  if (!out.direct) {
    // The three planes are copied out in the same submission.
    dev().begin_label(cmd, "storage_copy");
    for (std::size_t p = 0; p < 3; ++p) {
      const VkBufferCopy copy{0, 0, out.storage[p].size()};
      vkCmdCopyBuffer(cmd, out.storage[p].get(), out.readback[p].get(), 1, &copy);
    }
    dev().end_label(cmd);
    vk::full_barrier(cmd);
  }
  if (auto r = abandon_on_error(submit_and_wait()); !r) return std::unexpected(r.error());

  Yuv420Planes planes;
  planes.width = canvas.width;
  planes.height = canvas.height;
  std::array<std::vector<std::uint8_t>*, 3> dst{&planes.y, &planes.u, &planes.v};
  for (std::size_t p = 0; p < 3; ++p) {
    const vk::Buffer& source = out.direct ? out.storage[p] : out.readback[p];
    source.invalidate();
    const std::uint64_t n = out.samples[p];
    dst[p]->resize(n);
    const std::uint8_t* words = source.mapped();
    // Byte i is the least significant byte of little-endian word i.
    for (std::uint64_t i = 0; i < n; ++i) (*dst[p])[i] = words[4 * i];
  }
  return planes;
}

YuvConversion preferred_yuv_conversion(const gpu::GpuContext& context) {
  return context.adapter().type == gpu::AdapterType::Cpu ? YuvConversion::Cpu : YuvConversion::Gpu;
}

}  // namespace tarvane::compositor
