#include "video/media_input.hpp"

#include "tarvane/probe/open_input.hpp"

namespace tarvane::decoder::video::detail {

std::expected<FormatContextPtr, DecoderError> open_media(const std::filesystem::path& path) {
  auto opened = probe::open_input(path);
  if (!opened) {
    if (opened.error().kind == probe::OpenInputError::Kind::InvalidPath) {
      return std::unexpected(DecoderError::unsupported("path is not valid UTF-8"));
    }
    return std::unexpected(DecoderError::open(opened.error().av_error));
  }
  return std::move(*opened);
}

std::expected<CodecContextPtr, DecoderError> make_codec_context(const AVStream& stream) {
  CodecContextPtr ctx(avcodec_alloc_context3(nullptr));
  if (!ctx) {
    return std::unexpected(DecoderError::open(AVERROR(ENOMEM)));
  }
  if (const int rc = avcodec_parameters_to_context(ctx.get(), stream.codecpar); rc < 0) {
    return std::unexpected(DecoderError::open(rc));
  }
  ctx->pkt_timebase = stream.time_base;
  return ctx;
}

std::optional<std::int64_t> frame_timestamp(const AVFrame& frame) {
  if (frame.best_effort_timestamp != AV_NOPTS_VALUE) return frame.best_effort_timestamp;
  if (frame.pts != AV_NOPTS_VALUE) return frame.pts;
  return std::nullopt;
}

}  // namespace tarvane::decoder::video::detail
