#include "frame_buffers.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "tarvane/cache/frame_spec.hpp"

namespace tarvane::engine {
namespace {

// True when `rows` rows of `row_bytes` bytes, one every `stride` bytes, all lie
// inside the plane. A stride below the row width (negative included) is refused:
// rows are read from their start forwards and must not overlap.
bool rows_fit(const FramePlane& plane, std::uint64_t row_bytes, std::uint64_t rows) {
  if (rows == 0 || row_bytes == 0) return true;
  if (plane.stride < 0) return false;
  const auto stride = static_cast<std::uint64_t>(plane.stride);
  if (stride < row_bytes) return false;
  // (rows − 1) × stride stays below 2^63 for u32 rows and a positive i32 stride.
  return (rows - 1) * stride + row_bytes <= plane.data.size();
}

// Copies `rows` rows of `row_bytes` from a checked plane to `out`, one after another.
void copy_rows(const FramePlane& plane, std::uint64_t row_bytes, std::uint64_t rows, std::uint8_t* out) {
  const auto stride = static_cast<std::uint64_t>(plane.stride);
  for (std::uint64_t r = 0; r < rows; ++r) {
    std::memcpy(out + r * row_bytes, plane.data.data() + r * stride, row_bytes);
  }
}

// Checks the three planes of a YUV 4:2:0 frame for `yuv420p_to_rgba` and
// `frame_to_yuv_planes`: chroma covers every 2 × 2 block, an odd side included.
EngineResult<void> check_yuv420p_planes(const DecodedFrame& frame) {
  if (frame.planes.size() < 3) return std::unexpected(EngineError::preview("YUV420P frame missing planes"));
  const std::uint64_t w = frame.width;
  const std::uint64_t h = frame.height;
  const std::uint64_t cw = (w + 1) / 2;
  const std::uint64_t ch = (h + 1) / 2;
  if (!rows_fit(frame.planes[0], w, h) || !rows_fit(frame.planes[1], cw, ch) ||
      !rows_fit(frame.planes[2], cw, ch)) {
    return std::unexpected(EngineError::preview("YUV420P plane row out of bounds"));
  }
  return {};
}

std::uint8_t clamp_channel(std::int32_t sum) {
  if (sum < 0) return 0;
  return static_cast<std::uint8_t>(std::min(sum >> 8, 255));
}

}  // namespace

EngineResult<Yuv420pBuffer> pack_yuv420p(const DecodedFrame& frame, Yuv420pBuffer spent) {
  if (frame.format != FrameFormat::Yuv420p) {
    return std::unexpected(EngineError::preview("expected YUV420P for cache pack"));
  }
  const std::uint64_t w = frame.width;
  const std::uint64_t h = frame.height;
  if (w == 0 || h == 0) {
    return std::unexpected(EngineError::preview("invalid YUV420P dimensions"));
  }
  if (auto ok = check_yuv420p_planes(frame); !ok) return std::unexpected(ok.error());
  const std::uint64_t cw = (w + 1) / 2;
  const std::uint64_t ch = (h + 1) / 2;
  // The checks above bound the size by the planes' own lengths.
  // Every byte is written below.
  Yuv420pBuffer out = std::move(spent);
  out.resize(cache::yuv420p_frame_bytes(frame.width, frame.height));
  std::uint8_t* dst = out.data();
  copy_rows(frame.planes[0], w, h, dst);
  dst += w * h;
  copy_rows(frame.planes[1], cw, ch, dst);
  dst += cw * ch;
  copy_rows(frame.planes[2], cw, ch, dst);
  return out;
}

namespace {

// Rebuilds the frame; `owned` is the packed buffer when the luma plane may take it.
EngineResult<DecodedFrame> unpack(std::span<const std::uint8_t> packed, Yuv420pBuffer* owned,
                                  std::uint32_t width, std::uint32_t height) {
  const std::uint64_t w = width;
  const std::uint64_t h = height;
  const std::uint64_t luma = w * h;
  const std::uint64_t chroma = ((w + 1) / 2) * ((h + 1) / 2);
  // Saturated beyond any buffer, so an absurd size never matches.
  const std::uint64_t expected = cache::yuv420p_frame_bytes(width, height);
  if (packed.size() != expected) {
    return std::unexpected(
        EngineError::preview(fmt::format("packed YUV is {} bytes, expected {}", packed.size(), expected)));
  }
  // A stride is a signed 32-bit count: a wider frame (possible only with a
  // height of 0, since w × h bytes were given) cannot be described.
  if (w > static_cast<std::uint64_t>(INT32_MAX)) {
    return std::unexpected(EngineError::preview("invalid YUV420P dimensions"));
  }
  DecodedFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pts = 0;
  frame.full_range = false;
  frame.format = FrameFormat::Yuv420p;
  frame.planes.resize(3);
  frame.planes[1].data.assign(packed.begin() + static_cast<std::ptrdiff_t>(luma),
                              packed.begin() + static_cast<std::ptrdiff_t>(luma + chroma));
  frame.planes[2].data.assign(packed.begin() + static_cast<std::ptrdiff_t>(luma + chroma), packed.end());
  if (owned != nullptr) {
    // Chroma is copied out first; the luma plane is the buffer's head.
    owned->resize(luma);
    frame.planes[0].data = std::move(*owned);
  } else {
    frame.planes[0].data.assign(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(luma));
  }
  frame.planes[0].stride = static_cast<std::int32_t>(w);
  frame.planes[1].stride = static_cast<std::int32_t>((w + 1) / 2);
  frame.planes[2].stride = static_cast<std::int32_t>((w + 1) / 2);
  return frame;
}

}  // namespace

EngineResult<DecodedFrame> copy_frame(const DecodedFrame& frame, DecodedFrame spent) {
  DecodedFrame out = std::move(spent);
  out.pts = frame.pts;
  out.width = frame.width;
  out.height = frame.height;
  out.full_range = frame.full_range;
  out.matrix = frame.matrix;
  out.format = frame.format;
  out.planes.resize(frame.planes.size());
  if (frame.format != FrameFormat::Yuv420p) {
    for (std::size_t p = 0; p < frame.planes.size(); ++p) {
      out.planes[p].data.assign(frame.planes[p].data.begin(), frame.planes[p].data.end());
      out.planes[p].stride = frame.planes[p].stride;
    }
    return out;
  }
  if (auto ok = check_yuv420p_planes(frame); !ok) return std::unexpected(ok.error());
  const std::uint64_t w = frame.width;
  const std::uint64_t h = frame.height;
  for (std::size_t p = 0; p < 3; ++p) {
    const std::uint64_t row = p == 0 ? w : (w + 1) / 2;
    const std::uint64_t rows = p == 0 ? h : (h + 1) / 2;
    // Bounded by the plane read, checked above.
    out.planes[p].data.resize(row * rows);
    copy_rows(frame.planes[p], row, rows, out.planes[p].data.data());
    out.planes[p].stride = static_cast<std::int32_t>(row);
  }
  return out;
}

EngineResult<DecodedFrame> unpack_yuv420p(std::span<const std::uint8_t> packed, std::uint32_t width,
                                          std::uint32_t height) {
  return unpack(packed, nullptr, width, height);
}

EngineResult<DecodedFrame> unpack_yuv420p(Yuv420pBuffer&& packed, std::uint32_t width,
                                          std::uint32_t height) {
  return unpack(packed, &packed, width, height);
}

EngineResult<ChromaPlanes> split_nv12_chroma(const DecodedFrame& frame) {
  if (frame.format != FrameFormat::Nv12) return std::unexpected(EngineError::preview("expected NV12 frame"));
  const std::uint64_t w = frame.width;
  const std::uint64_t h = frame.height;
  if (w == 0 || h == 0) {
    return std::unexpected(EngineError::preview("invalid NV12 dimensions"));
  }
  if (frame.planes.size() < 2) return std::unexpected(EngineError::preview("NV12 frame missing chroma plane"));
  const std::uint64_t cw = (w + 1) / 2;
  const std::uint64_t ch = (h + 1) / 2;
  const FramePlane& uv = frame.planes[1];
  if (!rows_fit(uv, 2 * cw, ch)) return std::unexpected(EngineError::preview("NV12 chroma row out of bounds"));
  ChromaPlanes out;
  out.u.resize(cw * ch);
  out.v.resize(cw * ch);
  const auto stride = static_cast<std::uint64_t>(uv.stride);
  for (std::uint64_t r = 0; r < ch; ++r) {
    const std::uint8_t* row = uv.data.data() + r * stride;
    std::uint8_t* u = out.u.data() + r * cw;
    std::uint8_t* v = out.v.data() + r * cw;
    for (std::uint64_t c = 0; c < cw; ++c) {
      u[c] = row[2 * c];
      v[c] = row[2 * c + 1];
    }
  }
  return out;
}

namespace {

// `owned` is the same frame when its plane buffers may be moved out, else null.
EngineResult<YuvPlanes> to_yuv_planes(const DecodedFrame& frame, DecodedFrame* owned) {
  auto take = [&](std::size_t i) -> std::vector<std::uint8_t> {
    if (owned != nullptr) return std::move(owned->planes[i].data);
    return frame.planes[i].data;
  };
  switch (frame.format) {
    case FrameFormat::Rgba:
      return std::unexpected(EngineError::preview("RGBA source must use legacy CPU path"));
    case FrameFormat::Yuv420p: {
      if (auto ok = check_yuv420p_planes(frame); !ok) return std::unexpected(ok.error());
      YuvPlanes out;
      out.y = take(0);
      out.u = take(1);
      out.v = take(2);
      out.width = frame.width;
      out.height = frame.height;
      // Checked non-negative above.
      out.y_stride = static_cast<std::uint32_t>(frame.planes[0].stride);
      out.u_stride = static_cast<std::uint32_t>(frame.planes[1].stride);
      out.v_stride = static_cast<std::uint32_t>(frame.planes[2].stride);
      out.full_range = frame.full_range;
      out.matrix = frame.matrix;
      return out;
    }
    case FrameFormat::Nv12: {
      auto chroma = split_nv12_chroma(frame);
      if (!chroma) return std::unexpected(chroma.error());
      if (!rows_fit(frame.planes[0], frame.width, frame.height)) {
        return std::unexpected(EngineError::preview("NV12 luma row out of bounds"));
      }
      YuvPlanes out;
      out.y = take(0);
      out.u = std::move(chroma->u);
      out.v = std::move(chroma->v);
      out.width = frame.width;
      out.height = frame.height;
      out.y_stride = static_cast<std::uint32_t>(frame.planes[0].stride);
      out.u_stride = (frame.width + 1) / 2;
      out.v_stride = (frame.width + 1) / 2;
      out.full_range = frame.full_range;
      out.matrix = frame.matrix;
      return out;
    }
  }
  return std::unexpected(EngineError::preview("unknown frame format"));
}

}  // namespace

EngineResult<YuvPlanes> frame_to_yuv_planes(const DecodedFrame& frame) { return to_yuv_planes(frame, nullptr); }

// The rvalue form hands the decoder's plane buffers on instead of copying
// them; `frame` is left valid but with emptied planes on success.
EngineResult<YuvPlanes> frame_to_yuv_planes(DecodedFrame&& frame) { return to_yuv_planes(frame, &frame); }

EngineResult<RgbaImage> yuv420p_to_rgba(const DecodedFrame& frame) {
  if (auto ok = check_yuv420p_planes(frame); !ok) return std::unexpected(ok.error());
  const std::uint64_t w = frame.width;
  const std::uint64_t h = frame.height;
  RgbaImage out;
  out.width = frame.width;
  out.height = frame.height;
  // Bounded by the luma plane, which holds at least w × h bytes.
  out.bytes.resize(w * h * 4);
  const auto ys = static_cast<std::uint64_t>(frame.planes[0].stride);
  const auto us = static_cast<std::uint64_t>(frame.planes[1].stride);
  const auto vs = static_cast<std::uint64_t>(frame.planes[2].stride);
  const std::uint8_t* yp = frame.planes[0].data.data();
  const std::uint8_t* up = frame.planes[1].data.data();
  const std::uint8_t* vp = frame.planes[2].data.data();
  std::uint8_t* dst = out.bytes.data();
  // Chroma terms in 1/256 (R = c + rv V, G = c - gu U - gv V, B = c + bu U):
  // BT.709 from Kr = 0.2126, Kb = 0.0722, BT.601 from Kr = 0.299, Kb = 0.114.
  struct Terms {
    std::int32_t rv, gu, gv, bu;
  };
  const bool bt709 = frame.matrix == decoder::video::YuvMatrix::Bt709;
  const Terms k = frame.full_range ? (bt709 ? Terms{403, 48, 120, 475} : Terms{359, 88, 183, 454})
                                   : (bt709 ? Terms{459, 55, 136, 541} : Terms{409, 100, 208, 516});
  for (std::uint64_t y = 0; y < h; ++y) {
    const std::uint8_t* yrow = yp + y * ys;
    const std::uint8_t* urow = up + (y / 2) * us;
    const std::uint8_t* vrow = vp + (y / 2) * vs;
    for (std::uint64_t x = 0; x < w; ++x) {
      const std::int32_t Y = yrow[x];
      const std::int32_t U = static_cast<std::int32_t>(urow[x / 2]) - 128;
      const std::int32_t V = static_cast<std::int32_t>(vrow[x / 2]) - 128;
      const std::int32_t c = frame.full_range ? 256 * Y + 128 : 298 * Y - 4640;
      dst[0] = clamp_channel(c + k.rv * V);
      dst[1] = clamp_channel(c - k.gu * U - k.gv * V);
      dst[2] = clamp_channel(c + k.bu * U);
      dst[3] = 255;
      dst += 4;
    }
  }
  return out;
}

EngineResult<RgbaImage> frame_to_rgba(const DecodedFrame& frame) {
  switch (frame.format) {
    case FrameFormat::Rgba: {
      if (frame.planes.empty()) return std::unexpected(EngineError::preview("RGBA frame has no plane"));
      const std::uint64_t row = std::uint64_t{frame.width} * 4;
      const std::uint64_t h = frame.height;
      if (!rows_fit(frame.planes[0], row, h)) {
        return std::unexpected(EngineError::preview("RGBA plane row out of bounds"));
      }
      RgbaImage out;
      out.width = frame.width;
      out.height = frame.height;
      out.bytes.resize(row * h);
      copy_rows(frame.planes[0], row, h, out.bytes.data());
      return out;
    }
    case FrameFormat::Yuv420p:
      return yuv420p_to_rgba(frame);
    case FrameFormat::Nv12: {
      auto chroma = split_nv12_chroma(frame);
      if (!chroma) return std::unexpected(chroma.error());
      DecodedFrame yuv;
      yuv.width = frame.width;
      yuv.height = frame.height;
      yuv.pts = frame.pts;
      yuv.full_range = frame.full_range;
      yuv.matrix = frame.matrix;
      yuv.format = FrameFormat::Yuv420p;
      yuv.planes.resize(3);
      yuv.planes[0] = frame.planes[0];
      yuv.planes[1].data = std::move(chroma->u);
      yuv.planes[1].stride = static_cast<std::int32_t>((frame.width + 1) / 2);
      yuv.planes[2].data = std::move(chroma->v);
      yuv.planes[2].stride = static_cast<std::int32_t>((frame.width + 1) / 2);
      return yuv420p_to_rgba(yuv);
    }
  }
  return std::unexpected(EngineError::preview("unknown frame format"));
}

}  // namespace tarvane::engine
