#include "tarvane/encoder/h264_encoder.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "tarvane/av/ffmpeg_init.hpp"
#include "tarvane/support/log.hpp"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace tarvane::encoder {
namespace {

constexpr const char* kLogTarget = "tarvane_encoder::h264";

struct DictDeleter {
  void operator()(AVDictionary* d) const noexcept { av_dict_free(&d); }
};

// The pixel format to feed `codec`, or none when it takes neither YUV420P nor NV12.
std::optional<AVPixelFormat> feed_format(const AVCodec* codec) {
  if (!codec->pix_fmts) return AV_PIX_FMT_YUV420P;
  bool nv12 = false;
  for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) {
    if (*p == AV_PIX_FMT_YUV420P) return AV_PIX_FMT_YUV420P;
    if (*p == AV_PIX_FMT_NV12) nv12 = true;
  }
  if (nv12) return AV_PIX_FMT_NV12;
  return std::nullopt;
}

void add_candidate(std::vector<H264Candidate>& out, const AVCodec* codec) {
  if (!codec || codec->type != AVMEDIA_TYPE_VIDEO || !av_codec_is_encoder(codec)) return;
  const std::string_view name = codec->name;
  if (std::any_of(out.begin(), out.end(), [&](const H264Candidate& c) { return name == c.codec->name; }))
    return;
  if (auto fmt = feed_format(codec)) out.push_back({codec, *fmt});
}

int to_int(std::uint32_t v) { return v > INT_MAX ? -1 : static_cast<int>(v); }

}  // namespace

std::vector<H264Candidate> choose_h264_encoder(bool prefer_hardware) {
  static constexpr std::array kHardware = {"h264_nvenc", "h264_amf", "h264_qsv", "h264_mf"};
  static constexpr std::array kAlways = {"libx264",    "libopenh264", "h264_mf",
                                         "h264_nvenc", "h264_amf",    "h264_qsv"};
  std::vector<H264Candidate> out;
  if (prefer_hardware)
    for (const char* name : kHardware) add_candidate(out, avcodec_find_encoder_by_name(name));
  for (const char* name : kAlways) add_candidate(out, avcodec_find_encoder_by_name(name));
  add_candidate(out, avcodec_find_encoder(AV_CODEC_ID_H264));
  return out;
}

std::expected<OpenedH264Encoder, EncoderError> open_h264_encoder(bool prefer_hardware,
                                                                 const VideoParams& params) {
  const auto candidates = choose_h264_encoder(prefer_hardware);
  if (candidates.empty()) return std::unexpected(EncoderError::unsupported("no H.264 encoder available"));
  auto log = support::logger(kLogTarget);
  int last_error = AVERROR_ENCODER_NOT_FOUND;
  for (const auto& candidate : candidates) {
    av::CodecContextPtr ctx(avcodec_alloc_context3(candidate.codec));
    if (!ctx) continue;
    ctx->width = to_int(params.width);
    ctx->height = to_int(params.height);
    ctx->pix_fmt = candidate.pix_fmt;
    // The editor's picture: BT.709 primaries, transfer and matrix, limited
    // range. Said in the stream, so that players do not guess from the
    // picture size.
    ctx->color_range = AVCOL_RANGE_MPEG;
    ctx->color_primaries = AVCOL_PRI_BT709;
    ctx->color_trc = AVCOL_TRC_BT709;
    ctx->colorspace = AVCOL_SPC_BT709;
    ctx->framerate = AVRational{params.fps_num, params.fps_den};
    ctx->time_base = AVRational{params.fps_den, params.fps_num};
    const bool x264 = std::string_view(candidate.codec->name) == "libx264";
    if (!x264) ctx->bit_rate = static_cast<std::int64_t>(std::min<std::uint64_t>(params.bit_rate, INT64_MAX));
    // Added to the encoder's own default flags (libx264's closed GOPs among them).
    if (params.global_header) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* raw = nullptr;
    if (x264) {
      av_dict_set(&raw, "crf", std::to_string(params.crf).c_str(), 0);
      av_dict_set(&raw, "preset", "medium", 0);
      // A picture marked I starts a closed group: the exporter's keyframes.
      av_dict_set(&raw, "forced-idr", "1", 0);
      // The look-ahead (frame types, the costs the rate control reads) on
      // the thread that hands over the pictures: on a thread of its own it
      // was still deciding the last pictures while the encoding threads
      // costed them, so the last second or so of a movie came out a little
      // differently from one export to the next of the same timeline under
      // load. Its share of the work is small beside the encoding's.
      av_dict_set(&raw, "x264-params", "sync-lookahead=0", 0);
    }
    std::unique_ptr<AVDictionary, DictDeleter> options(raw);
    raw = options.release();
    // A failed try is said in the log below and the next encoder tried.
    const int rc = [&] {
      const av::QuietFfmpegLog quiet;
      return avcodec_open2(ctx.get(), candidate.codec, &raw);
    }();
    options.reset(raw);
    if (rc < 0) {
      char text[AV_ERROR_MAX_STRING_SIZE] = {};
      av_strerror(rc, text, sizeof text);
      log->debug("h264 encoder unavailable encoder={} error={}", candidate.codec->name, text);
      last_error = rc;
      continue;
    }
    log->debug("opened h264 encoder encoder={} pix_fmt={}", candidate.codec->name,
               candidate.pix_fmt == AV_PIX_FMT_NV12 ? "nv12" : "yuv420p");
    return OpenedH264Encoder{std::move(ctx), candidate};
  }
  return std::unexpected(EncoderError::open(last_error));
}

}  // namespace tarvane::encoder
