#include "tarvane/decoder/video/thumbnail.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "tarvane/probe/pixel_aspect.hpp"
#include "tarvane/support/log.hpp"
#include "video/deinterlace.hpp"
#include "video/orient.hpp"
#include "video/picture_reader.hpp"
#include "video/sdr_picture.hpp"
#include "video/yuv_matrix.hpp"

namespace tarvane::decoder::video {

namespace {

constexpr std::int64_t kThumbnailCapMicros = 3'000'000;

// The first picture the reader gives, fitted.
std::expected<RgbaImage, DecoderError> first_picture_fitted(detail::PictureReader& reader,
                                                            std::uint32_t max_width,
                                                            std::uint32_t max_height) {
  auto frame = reader.next();
  if (!frame) return std::unexpected(frame.error());
  if (!*frame) return std::unexpected(DecoderError::unsupported("no decodable video frames"));
  return fit_to_rgba(**frame, max_width, max_height, reader.orientation(**frame),
                     reader.pixel_aspect());
}

std::uint32_t fitted_side(int side, double factor) {
  const double scaled = std::round(static_cast<double>(side) * factor);  // halves away from zero
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(scaled));
}

}  // namespace

std::expected<RgbaImage, DecoderError> fit_to_rgba(const AVFrame& frame, std::uint32_t max_width,
                                                   std::uint32_t max_height,
                                                   probe::Orientation orientation,
                                                   AVRational pixel_aspect) {
  if (frame.width <= 0 || frame.height <= 0) {
    return std::unexpected(DecoderError::unsupported("zero video dimensions"));
  }
  if (detail::is_interlaced(frame)) {
    detail::Deinterlacer deinterlacer;
    auto progressive = deinterlacer.run(frame);
    if (!progressive) return std::unexpected(progressive.error());
    return fit_to_rgba(**progressive, max_width, max_height, orientation, pixel_aspect);
  }
  if (detail::is_hdr(frame)) {
    detail::SdrConverter sdr;
    auto shown = sdr.convert(frame);
    if (!shown) return std::unexpected(shown.error());
    return fit_to_rgba(**shown, max_width, max_height, orientation, pixel_aspect);
  }
  // Fitted as shown, then scaled in the stored orientation and turned.
  const std::uint32_t square_width =
      probe::square_pixel_width(static_cast<std::uint32_t>(frame.width), pixel_aspect);
  const auto shown_width = static_cast<int>(
      orientation.shown_width(square_width, static_cast<std::uint32_t>(frame.height)));
  const auto shown_height = static_cast<int>(
      orientation.shown_height(square_width, static_cast<std::uint32_t>(frame.height)));
  const double factor = std::min({static_cast<double>(max_width) / shown_width,
                                  static_cast<double>(max_height) / shown_height, 1.0});
  std::uint32_t out_width = fitted_side(shown_width, factor);
  std::uint32_t out_height = fitted_side(shown_height, factor);
  if (orientation.transpose) std::swap(out_width, out_height);

  detail::SwsContextPtr sws(
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                     static_cast<int>(out_width), static_cast<int>(out_height), AV_PIX_FMT_RGBA,
                     SWS_AREA, nullptr, nullptr, nullptr));
  if (!sws) return std::unexpected(DecoderError::decode(AVERROR(EINVAL)));
  detail::read_with_own_matrix(*sws, frame);
  detail::FramePtr scaled(av_frame_alloc());
  if (!scaled) return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
  scaled->format = AV_PIX_FMT_RGBA;
  scaled->width = static_cast<int>(out_width);
  scaled->height = static_cast<int>(out_height);
  if (const int rc = av_frame_get_buffer(scaled.get(), 32); rc < 0) {
    return std::unexpected(DecoderError::decode(rc));
  }
  const int rows = sws_scale(sws.get(), frame.data, frame.linesize, 0, frame.height, scaled->data,
                             scaled->linesize);
  if (rows <= 0) return std::unexpected(DecoderError::decode(rows < 0 ? rows : AVERROR(EINVAL)));

  RgbaImage image;
  image.width = out_width;
  image.height = out_height;
  const std::size_t row_bytes = static_cast<std::size_t>(out_width) * 4;
  image.pixels.resize(row_bytes * out_height);
  for (std::uint32_t r = 0; r < out_height; ++r) {
    std::memcpy(image.pixels.data() + r * row_bytes,
                scaled->data[0] + static_cast<std::ptrdiff_t>(r) * scaled->linesize[0], row_bytes);
  }
  if (orientation.is_upright()) return image;
  return detail::orient_image(image, orientation);
}

std::expected<RgbaImage, DecoderError> decode_still_image(const std::filesystem::path& path,
                                                          std::uint32_t max_width,
                                                          std::uint32_t max_height) {
  if (max_width == 0 || max_height == 0) {
    return std::unexpected(DecoderError::unsupported("zero image dimensions requested"));
  }
  auto reader = detail::PictureReader::open(path, "no decodable picture in image file");
  if (!reader) return std::unexpected(reader.error());
  return first_picture_fitted(*reader, max_width, max_height);
}

std::expected<RgbaImage, DecoderError> decode_thumbnail(const std::filesystem::path& path,
                                                        std::uint32_t max_width,
                                                        std::uint32_t max_height) {
  if (max_width == 0 || max_height == 0) {
    return std::unexpected(DecoderError::unsupported("zero thumbnail dimensions"));
  }
  auto reader = detail::PictureReader::open(path, "no video stream found");
  if (!reader) return std::unexpected(reader.error());
  const std::int64_t duration = std::max<std::int64_t>(reader->format().duration, 0);
  if (duration > 9) {
    const std::int64_t target = std::min(duration / 10, kThumbnailCapMicros);
    if (!reader->seek(target)) {
      support::logger("tarvane_decoder::video::thumbnail")
          ->debug("thumbnail seek failed; decoding from start path={} target_us={}", path.string(),
                  target);
    }
  }
  return first_picture_fitted(*reader, max_width, max_height);
}

}  // namespace tarvane::decoder::video
