#pragma once
// A decoded picture in CPU memory, as the decoder hands it over.

#include <cstdint>
#include <vector>

namespace tarvane::decoder::video {

// Plane layout of a decoded picture.
enum class FrameLayout {
  // Chroma planes are half the picture's size, halves rounded up: an odd last
  // column or row has chroma of its own.
  Yuv420p,  // planes Y, U, V; chroma at half width and half height
  Nv12,     // plane Y and one plane of interleaved U/V at half height
  Rgba,     // one plane of 8-bit R, G, B, A
};

// The matrix a picture's YUV samples were made with from R'G'B'.
enum class YuvMatrix : std::uint8_t {
  Bt601,  // standard definition
  Bt709,  // high definition, and the editor's own
};

struct FramePlane {
  // Exactly `stride` × rows bytes, rows padded to the stride as FFmpeg gave them.
  std::vector<std::uint8_t> data;
  // Bytes per row; always positive (a bottom-up FFmpeg picture is copied row by
  // row into top-down order).
  std::int32_t stride = 0;
};

struct VideoFrame {
  std::vector<FramePlane> planes;  // 3 for Yuv420p, 2 for Nv12, 1 for Rgba
  std::int64_t pts = 0;            // presentation timestamp in the stream time base
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool full_range = false;  // full-range YUV samples (0..255)
  YuvMatrix matrix = YuvMatrix::Bt709;
  FrameLayout format = FrameLayout::Yuv420p;

  [[nodiscard]] FrameLayout layout() const { return format; }
};

// The name the engine uses for a picture handed over by `VideoDecoder::decode_at`.
using DecodedFrame = VideoFrame;

}  // namespace tarvane::decoder::video
