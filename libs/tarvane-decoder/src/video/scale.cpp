#include "tarvane/decoder/video/scale.hpp"


#include "video/media_input.hpp"

namespace tarvane::decoder::video {

namespace {

// Rows and row bytes of plane `p` of a YUV 4:2:0 picture.
struct PlaneShape {
  std::size_t rows;
  std::size_t row_bytes;
};

PlaneShape plane_shape(int p, std::uint32_t width, std::uint32_t height) {
  if (p == 0) return {height, width};
  // Chroma covers odd edges too, so halves round up.
  return {(height + 1) / 2, (width + 1) / 2};
}

}  // namespace

std::expected<VideoFrame, DecoderError> scale_yuv420p(const VideoFrame& frame, std::uint32_t width,
                                                      std::uint32_t height, VideoFrame spent) {
  if (frame.format != FrameLayout::Yuv420p) {
    return std::unexpected(DecoderError::unsupported("scale_yuv420p requires YUV420P input"));
  }
  if (width == frame.width && height == frame.height) {
    return frame;
  }
  if (width == 0 || height == 0 || width % 2 != 0 || height % 2 != 0) {
    return std::unexpected(
        DecoderError::unsupported("scale_yuv420p target must be non-zero and even"));
  }
  if (frame.planes.size() < 3) {
    return std::unexpected(DecoderError::unsupported("YUV420P frame missing planes"));
  }
  // Frames come from outside this function; never read past a plane's bytes.
  if (frame.width == 0 || frame.height == 0) {
    return std::unexpected(DecoderError::unsupported("zero video dimensions"));
  }
  for (int p = 0; p < 3; ++p) {
    const auto shape = plane_shape(p, frame.width, frame.height);
    const FramePlane& plane = frame.planes[static_cast<std::size_t>(p)];
    const auto stride = static_cast<std::size_t>(plane.stride);
    if (plane.stride <= 0 || stride < shape.row_bytes ||
        plane.data.size() < stride * (shape.rows - 1) + shape.row_bytes) {
      return std::unexpected(DecoderError::unsupported("YUV420P plane too small"));
    }
  }

  // The planes are handed to libswscale where they lie, and it writes straight
  // into the result's planes: no staging copies on either side. Rows of the
  // result are padded to 32 bytes, so every row starts aligned for its
  // vector code as in a frame FFmpeg allocates.
  VideoFrame out;
  out.pts = frame.pts;
  out.full_range = frame.full_range;
  out.matrix = frame.matrix;
  out.width = width;
  out.height = height;
  out.format = FrameLayout::Yuv420p;
  // Every byte of a plane is written by libswscale or is row padding.
  out.planes = std::move(spent.planes);
  out.planes.resize(3);
  const std::uint8_t* src[4] = {};
  int src_stride[4] = {};
  std::uint8_t* dst[4] = {};
  int dst_stride[4] = {};
  for (int p = 0; p < 3; ++p) {
    const auto i = static_cast<std::size_t>(p);
    src[p] = frame.planes[i].data.data();
    src_stride[p] = frame.planes[i].stride;
    const auto shape = plane_shape(p, width, height);
    FramePlane& plane = out.planes[i];
    plane.stride = static_cast<std::int32_t>((shape.row_bytes + 31) / 32 * 32);
    plane.data.resize(static_cast<std::size_t>(plane.stride) * shape.rows);
    dst[p] = plane.data.data();
    dst_stride[p] = plane.stride;
  }

  // One context per thread, made again only when the sizes change.
  thread_local detail::SwsContextPtr sws;
  SwsContext* context = sws_getCachedContext(
      sws.release(), static_cast<int>(frame.width), static_cast<int>(frame.height),
      AV_PIX_FMT_YUV420P, static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_YUV420P,
      SWS_AREA, nullptr, nullptr, nullptr);
  sws.reset(context);
  if (!sws) return std::unexpected(DecoderError::decode(AVERROR(EINVAL)));
  const int rows = sws_scale(sws.get(), src, src_stride, 0, static_cast<int>(frame.height), dst,
                             dst_stride);
  if (rows <= 0) return std::unexpected(DecoderError::decode(rows < 0 ? rows : AVERROR(EINVAL)));
  return out;
}

}  // namespace tarvane::decoder::video
