/*
 * Builds the compositor's error values and turns them into text. Each factory packs a kind with up
 * to three numbers and one string into the same general-purpose fields, and message() picks them
 * out again by kind. The order in which a factory fills a, b, c and text therefore has to match
 * the order message() prints them in. No wording is put together until message() is called.
 */
#include "tarvane/compositor/compositor_error.hpp"

#include <fmt/format.h>

#include <utility>

namespace tarvane::compositor {

CompositorError CompositorError::no_adapter() { return {CompositorErrorKind::NoAdapter}; }

CompositorError CompositorError::request_device(std::string device_error) {
  // The zeros only fill the number fields, so that the string lands in text, the one field
  // message() prints for this kind.
  return {CompositorErrorKind::RequestDevice, 0, 0, 0, std::move(device_error)};
}

CompositorError CompositorError::invalid_canvas(std::uint32_t width, std::uint32_t height) {
  return {CompositorErrorKind::InvalidCanvas, width, height};
}

CompositorError CompositorError::invalid_yuv_layer(std::uint32_t width, std::uint32_t height) {
  return {CompositorErrorKind::InvalidYuvLayer, width, height};
}

CompositorError CompositorError::rgba_size_mismatch(std::uint64_t actual, std::uint64_t expected) {
  // The actual size goes first: a 2x2 layer with 12 bytes reads "got 12 bytes, expected 16".
  return {CompositorErrorKind::RgbaSizeMismatch, actual, expected};
}

CompositorError CompositorError::buffer_map() { return {CompositorErrorKind::BufferMap}; }

CompositorError CompositorError::texture_too_large(std::uint32_t width, std::uint32_t height,
                                                   std::uint32_t limit) {
  return {CompositorErrorKind::TextureTooLarge, width, height, limit};
}

CompositorError CompositorError::yuv_plane_too_short(std::string plane, std::uint64_t actual,
                                                     std::uint64_t needed) {
  // The plane name is last here because text follows the numbers, although message() prints it
  // first.
  return {CompositorErrorKind::YuvPlaneTooShort, actual, needed, 0, std::move(plane)};
}

CompositorError CompositorError::yuv_stride_too_small(std::string plane, std::uint32_t stride,
                                                      std::uint32_t row_width) {
  return {CompositorErrorKind::YuvStrideTooSmall, stride, row_width, 0, std::move(plane)};
}

CompositorError CompositorError::gpu(std::string what) {
  return {CompositorErrorKind::Gpu, 0, 0, 0, std::move(what)};
}

std::string CompositorError::message() const {
  // A kind whose factory is given other fields must have its case changed as well, since a, b and
  // c carry no meaning of their own.
  switch (kind) {
    case CompositorErrorKind::NoAdapter:
      return "no GPU adapter available";
    case CompositorErrorKind::RequestDevice:
      return fmt::format("failed to request GPU device: {}", text);
    case CompositorErrorKind::InvalidCanvas:
      return fmt::format("invalid canvas dimensions: {}x{}", a, b);
    case CompositorErrorKind::InvalidYuvLayer:
      return fmt::format("invalid YUV layer dimensions: {}x{}", a, b);
    case CompositorErrorKind::RgbaSizeMismatch:
      return fmt::format("layer RGBA buffer size mismatch: got {} bytes, expected {}", a, b);
    case CompositorErrorKind::BufferMap:
      return "GPU buffer map failed";
    case CompositorErrorKind::TextureTooLarge:
      return fmt::format("texture of {}x{} exceeds the GPU's largest 2D texture side of {}", a, b,
                         c);
    case CompositorErrorKind::YuvPlaneTooShort:
      return fmt::format("YUV {} plane too short: got {} bytes, expected at least {}", text, a, b);
    case CompositorErrorKind::YuvStrideTooSmall:
      return fmt::format("YUV {} plane stride {} is below its row width {}", text, a, b);
    case CompositorErrorKind::Gpu:
      return fmt::format("GPU operation failed: {}", text);
  }
  // Reached only if kind holds a value without a case above; running off the end of a non-void
  // function would be undefined behaviour.
  return "GPU operation failed";
}

}  // namespace tarvane::compositor
