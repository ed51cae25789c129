#pragma once
// The compositor's error value: a kind with a fixed display text plus the
// numbers or text that fill it. Returned by gpu::init, Compositor::create and
// every frame call; nothing in this library throws.

#include <cstdint>
#include <string>

namespace tarvane::compositor {

enum class CompositorErrorKind : std::uint8_t {
  NoAdapter,         // "no GPU adapter available"
  RequestDevice,     // "failed to request GPU device: {text}"
  InvalidCanvas,     // "invalid canvas dimensions: {a}x{b}"
  InvalidYuvLayer,   // "invalid YUV layer dimensions: {a}x{b}"
  RgbaSizeMismatch,  // "layer RGBA buffer size mismatch: got {a} bytes, expected {b}"
  BufferMap,         // "GPU buffer map failed"
  // A canvas or layer side above the device's largest 2D texture side; it is
  // refused before anything reaches the device.
  TextureTooLarge,  // "texture of {a}x{b} exceeds the GPU's largest 2D texture side of {c}"
  // A YUV plane that would be read past its end (or with rows overlapping).
  YuvPlaneTooShort,   // "YUV {text} plane too short: got {a} bytes, expected at least {b}"
  YuvStrideTooSmall,  // "YUV {text} plane stride {a} is below its row width {b}"
  // The Vulkan device refused an operation (out of memory, device lost, ...).
  Gpu,  // "GPU operation failed: {text}"
};

struct CompositorError {
  CompositorErrorKind kind = CompositorErrorKind::Gpu;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::uint64_t c = 0;
  std::string text;

  static CompositorError no_adapter();
  static CompositorError request_device(std::string device_error);
  static CompositorError invalid_canvas(std::uint32_t width, std::uint32_t height);
  static CompositorError invalid_yuv_layer(std::uint32_t width, std::uint32_t height);
  static CompositorError rgba_size_mismatch(std::uint64_t actual, std::uint64_t expected);
  static CompositorError buffer_map();
  static CompositorError texture_too_large(std::uint32_t width, std::uint32_t height,
                                           std::uint32_t limit);
  static CompositorError yuv_plane_too_short(std::string plane, std::uint64_t actual,
                                             std::uint64_t needed);
  static CompositorError yuv_stride_too_small(std::string plane, std::uint32_t stride,
                                              std::uint32_t row_width);
  static CompositorError gpu(std::string what);

  // The display text, shown unchanged inside the engine's errors.
  [[nodiscard]] std::string message() const;

  friend bool operator==(const CompositorError&, const CompositorError&) = default;
};

}  // namespace tarvane::compositor
