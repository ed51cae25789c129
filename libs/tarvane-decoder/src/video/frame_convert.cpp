#include "video/frame_convert.hpp"

#include "video/yuv_matrix.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace tarvane::decoder::video::detail {
namespace {

// A plane of at least this many bytes is written with stores that go around
// the caches. It is read again only frames later (a 4K export composites it
// and hands it to an encoder behind two queues), when it has long left the
// core's own cache; an ordinary store first reads every line it writes from
// memory, and fills the cache the encoder's threads share with what they
// will not read. glibc's memcpy goes around the caches only past a threshold
// taken from the cache size the machine reports, which a virtual machine may
// give as far above any picture's size.
constexpr std::size_t kStreamedPlaneBytes = std::size_t{1} << 20;

void copy_plane(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
#if defined(__SSE2__)
  if (bytes >= kStreamedPlaneBytes) {
    const std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16;
    std::memcpy(to, from, head);
    std::size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
      const auto* in = reinterpret_cast<const __m128i*>(from + i);
      auto* out = reinterpret_cast<__m128i*>(to + i);
      const __m128i a = _mm_loadu_si128(in);
      const __m128i b = _mm_loadu_si128(in + 1);
      const __m128i c = _mm_loadu_si128(in + 2);
      const __m128i d = _mm_loadu_si128(in + 3);
      _mm_stream_si128(out, a);
      _mm_stream_si128(out + 1, b);
      _mm_stream_si128(out + 2, c);
      _mm_stream_si128(out + 3, d);
    }
    std::memcpy(to + i, from + i, bytes - i);
    // The picture is whole before any other thread reads it.
    _mm_sfence();
    return;
  }
#endif
  std::memcpy(to, from, bytes);
}

}  // namespace

bool is_hardware_format(int pixel_format) {
  switch (pixel_format) {
    case AV_PIX_FMT_VAAPI:
    case AV_PIX_FMT_DXVA2_VLD:
    case AV_PIX_FMT_VDPAU:
    case AV_PIX_FMT_QSV:
    case AV_PIX_FMT_CUDA:
    case AV_PIX_FMT_VIDEOTOOLBOX:
    case AV_PIX_FMT_MEDIACODEC:
    case AV_PIX_FMT_D3D11:
    case AV_PIX_FMT_VULKAN:
      return true;
    default:
      return false;
  }
}

std::expected<VideoFrame, DecoderError> convert_to_yuv420p(const AVFrame& frame, VideoFrame spent,
                                                          SwsContextPtr& scaler, int width, int height) {
  const auto pts = frame_timestamp(frame);
  if (!pts) return std::unexpected(DecoderError::unsupported("decoded frame has no PTS"));
  if (frame.width <= 0 || frame.height <= 0) return std::unexpected(DecoderError::unsupported("zero video dimensions"));
  if (width <= 0 || height <= 0) {
    width = frame.width;
    height = frame.height;
  }
  // The same size: swscale's unscaled converters, which take each plane as
  // it is (a shift for 10-bit samples) instead of filtering it. Smaller: an
  // area average, as pictures are scaled down for the preview. Wider (an
  // anamorphic picture brought to square pixels): bicubic.
  const bool same = width == frame.width && height == frame.height;
  const bool grows = width > frame.width || height > frame.height;
  scaler.reset(sws_getCachedContext(scaler.release(), frame.width, frame.height,
                                    static_cast<AVPixelFormat>(frame.format), width, height,
                                    AV_PIX_FMT_YUV420P,
                                    same    ? SWS_BILINEAR
                                    : grows ? SWS_BICUBIC
                                            : SWS_AREA,
                                    nullptr, nullptr, nullptr));
  if (!scaler) return std::unexpected(DecoderError::decode(AVERROR(EINVAL)));
  VideoFrame out;
  out.planes = std::move(spent.planes);
  out.planes.resize(3);
  out.format = FrameLayout::Yuv420p;
  // YUV samples keep their matrix, and their range but for the JPEG formats',
  // which swscale brings into limited range; RGB becomes the editor's YUV.
  const bool yuv = is_yuv_format(frame.format);
  if (!yuv) write_editor_yuv(*scaler);
  out.full_range = yuv && full_range(frame) && !is_jpeg_format(frame.format);
  out.matrix = yuv ? yuv_matrix(frame) : YuvMatrix::Bt709;
  out.pts = *pts;
  out.width = static_cast<std::uint32_t>(width);
  out.height = static_cast<std::uint32_t>(height);
  std::uint8_t* planes[4] = {};
  int strides[4] = {};
  for (std::size_t p = 0; p < 3; ++p) {
    const int row_bytes = p == 0 ? width : (width + 1) / 2;
    const int rows = p == 0 ? height : (height + 1) / 2;
    // Rows 32-byte aligned, as FFmpeg's own buffers are.
    const int stride = FFALIGN(row_bytes, 32);
    FramePlane& plane = out.planes[p];
    plane.stride = stride;
    plane.data.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows));
    planes[p] = plane.data.data();
    strides[p] = stride;
  }
  const int rows = sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
  if (rows <= 0) return std::unexpected(DecoderError::decode(rows < 0 ? rows : AVERROR(EINVAL)));
  return out;
}

std::expected<VideoFrame, DecoderError> from_av_frame(const AVFrame& frame, VideoFrame spent) {
  VideoFrame out;
  // Only the buffers are taken over: every plane's bytes are written anew.
  out.planes = std::move(spent.planes);
  int plane_count = 0;
  switch (frame.format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
      out.format = FrameLayout::Yuv420p;
      plane_count = 3;
      break;
    case AV_PIX_FMT_NV12:
      out.format = FrameLayout::Nv12;
      plane_count = 2;
      break;
    case AV_PIX_FMT_RGBA:
      out.format = FrameLayout::Rgba;
      plane_count = 1;
      break;
    default: {
      const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame.format));
      return std::unexpected(DecoderError::unsupported(
          fmt::format("pixel format {} not supported after decode", name ? name : "none")));
    }
  }
  const auto pts = frame_timestamp(frame);
  if (!pts) {
    return std::unexpected(DecoderError::unsupported("decoded frame has no PTS"));
  }
  if (frame.height <= 0) {
    return std::unexpected(DecoderError::unsupported("frame height is zero"));
  }
  if (frame.width <= 0) {
    return std::unexpected(DecoderError::unsupported("zero video dimensions"));
  }
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  const int height = frame.height;
  out.full_range = full_range(frame);
  out.matrix = yuv_matrix(frame);
  out.pts = *pts;
  out.width = static_cast<std::uint32_t>(frame.width);
  out.height = static_cast<std::uint32_t>(height);
  out.planes.resize(static_cast<std::size_t>(plane_count));
  for (int p = 0; p < plane_count; ++p) {
    // Chroma of an odd side covers the last half block too: ⌈height ÷ 2⌉ rows,
    // as FFmpeg lays the planes out.
    const int rows = p == 0 ? height : AV_CEIL_RSHIFT(height, desc->log2_chroma_h);
    const int line = frame.linesize[p];
    if (frame.data[p] == nullptr || line == 0 || line == std::numeric_limits<int>::min()) {
      return std::unexpected(DecoderError::unsupported(fmt::format("plane {}: missing data", p)));
    }
    // A negative line size means the picture is stored bottom-up; rows are
    // copied one by one into top-down order with a positive stride.
    const auto stride = static_cast<std::uint64_t>(std::abs(line));
    const auto need = static_cast<unsigned __int128>(stride) * static_cast<unsigned>(rows);
    if (need > std::numeric_limits<std::int64_t>::max()) {
      return std::unexpected(DecoderError::unsupported("plane size overflow"));
    }
    FramePlane& plane = out.planes[static_cast<std::size_t>(p)];
    plane.stride = static_cast<std::int32_t>(stride);
    const auto bytes = static_cast<std::size_t>(need);
    if (line > 0 && plane.data.size() >= bytes) {
      // A buffer of a picture done with: written over, never cleared first.
      plane.data.resize(bytes);
      copy_plane(plane.data.data(), frame.data[p], bytes);
    } else if (line > 0) {
      plane.data.assign(frame.data[p], frame.data[p] + bytes);
    } else {
      plane.data.clear();
      plane.data.reserve(bytes);
      for (int r = 0; r < rows; ++r) {
        const std::uint8_t* src = frame.data[p] + static_cast<std::ptrdiff_t>(r) * line;
        plane.data.insert(plane.data.end(), src, src + stride);
      }
    }
  }
  return out;
}

}  // namespace tarvane::decoder::video::detail
