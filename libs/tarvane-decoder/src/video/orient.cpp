#include "video/orient.hpp"

#include <cstring>

namespace tarvane::decoder::video::detail {

namespace {

// A plane of `width` × `height` elements of `size` bytes, rows `stride` apart,
// rearranged as shown and packed without padding.
std::vector<std::uint8_t> orient_plane(const std::uint8_t* data, std::size_t stride,
                                       std::uint32_t width, std::uint32_t height,
                                       std::size_t size, probe::Orientation o) {
  const std::uint32_t out_w = o.shown_width(width, height);
  const std::uint32_t out_h = o.shown_height(width, height);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(out_w) * out_h * size);
  std::uint8_t* dst = out.data();
  for (std::uint32_t y = 0; y < out_h; ++y) {
    const std::uint32_t b = o.flip_y ? out_h - 1 - y : y;
    if (!o.transpose && !o.flip_x) {
      std::memcpy(dst, data + b * stride, out_w * size);
      dst += out_w * size;
      continue;
    }
    for (std::uint32_t x = 0; x < out_w; ++x) {
      const std::uint32_t a = o.flip_x ? out_w - 1 - x : x;
      const std::size_t at = o.transpose ? a * stride + b * size : b * stride + a * size;
      std::memcpy(dst, data + at, size);
      dst += size;
    }
  }
  return out;
}

}  // namespace

VideoFrame orient_frame(const VideoFrame& frame, probe::Orientation orientation) {
  VideoFrame out;
  out.pts = frame.pts;
  out.full_range = frame.full_range;
  out.matrix = frame.matrix;
  out.format = frame.format;
  out.width = orientation.shown_width(frame.width, frame.height);
  out.height = orientation.shown_height(frame.width, frame.height);
  const std::uint32_t cw = (frame.width + 1) / 2;
  const std::uint32_t ch = (frame.height + 1) / 2;
  for (std::size_t p = 0; p < frame.planes.size(); ++p) {
    const bool chroma = p > 0;
    std::size_t size = 1;
    if (frame.format == FrameLayout::Rgba) size = 4;
    if (frame.format == FrameLayout::Nv12 && chroma) size = 2;
    const std::uint32_t w = chroma ? cw : frame.width;
    const std::uint32_t h = chroma ? ch : frame.height;
    const FramePlane& plane = frame.planes[p];
    FramePlane turned;
    turned.data = orient_plane(plane.data.data(), static_cast<std::size_t>(plane.stride), w, h,
                               size, orientation);
    turned.stride = static_cast<std::int32_t>(orientation.shown_width(w, h) * size);
    out.planes.push_back(std::move(turned));
  }
  return out;
}

RgbaImage orient_image(const RgbaImage& image, probe::Orientation orientation) {
  RgbaImage out;
  out.width = orientation.shown_width(image.width, image.height);
  out.height = orientation.shown_height(image.width, image.height);
  out.pixels = orient_plane(image.pixels.data(), static_cast<std::size_t>(image.width) * 4,
                            image.width, image.height, 4, orientation);
  return out;
}

}  // namespace tarvane::decoder::video::detail
