#include "tarvane/decoder/video/scale.hpp"

#include <cstring>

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
                                                      std::uint32_t height) {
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

  detail::FramePtr source(av_frame_alloc());
  detail::FramePtr target(av_frame_alloc());
  if (!source || !target) return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
  source->format = AV_PIX_FMT_YUV420P;
  source->width = static_cast<int>(frame.width);
  source->height = static_cast<int>(frame.height);
  if (const int rc = av_frame_get_buffer(source.get(), 32); rc < 0) {
    return std::unexpected(DecoderError::decode(rc));
  }
  for (int p = 0; p < 3; ++p) {
    const auto shape = plane_shape(p, frame.width, frame.height);
    const FramePlane& plane = frame.planes[static_cast<std::size_t>(p)];
    for (std::size_t r = 0; r < shape.rows; ++r) {
      std::memcpy(source->data[p] + r * static_cast<std::size_t>(source->linesize[p]),
                  plane.data.data() + r * static_cast<std::size_t>(plane.stride), shape.row_bytes);
    }
  }

  target->format = AV_PIX_FMT_YUV420P;
  target->width = static_cast<int>(width);
  target->height = static_cast<int>(height);
  if (const int rc = av_frame_get_buffer(target.get(), 32); rc < 0) {
    return std::unexpected(DecoderError::decode(rc));
  }
  detail::SwsContextPtr sws(sws_getContext(source->width, source->height, AV_PIX_FMT_YUV420P,
                                           target->width, target->height, AV_PIX_FMT_YUV420P,
                                           SWS_AREA, nullptr, nullptr, nullptr));
  if (!sws) return std::unexpected(DecoderError::decode(AVERROR(EINVAL)));
  const int rows = sws_scale(sws.get(), source->data, source->linesize, 0, source->height,
                             target->data, target->linesize);
  if (rows <= 0) return std::unexpected(DecoderError::decode(rows < 0 ? rows : AVERROR(EINVAL)));

  VideoFrame out;
  out.pts = frame.pts;
  out.full_range = frame.full_range;
  out.width = width;
  out.height = height;
  out.format = FrameLayout::Yuv420p;
  out.planes.resize(3);
  for (int p = 0; p < 3; ++p) {
    const std::size_t plane_rows = plane_shape(p, width, height).rows;
    const auto line = static_cast<std::size_t>(target->linesize[p]);
    FramePlane& plane = out.planes[static_cast<std::size_t>(p)];
    plane.stride = target->linesize[p];
    plane.data.assign(target->data[p], target->data[p] + line * plane_rows);
  }
  return out;
}

}  // namespace tarvane::decoder::video
