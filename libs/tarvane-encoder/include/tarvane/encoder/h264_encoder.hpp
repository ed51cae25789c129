#pragma once
// Choosing and opening the H.264 encoder of an export.
//
// The candidates, in order: with `prefer_hardware` first h264_nvenc, h264_amf,
// h264_qsv, h264_mf; then libx264, libopenh264, h264_mf, h264_nvenc, h264_amf,
// h264_qsv; last FFmpeg's default H.264 encoder. Names this FFmpeg build lacks
// are skipped (the hardware encoders of other platforms never exist here), and
// a name keeps its first place only. The first candidate that opens is used; a
// hardware encoder without its device or driver simply fails to open.

#include <cstdint>
#include <expected>
#include <vector>

#include "tarvane/encoder/encoder_error.hpp"
#include "tarvane/av/av_ptr.hpp"

namespace tarvane::encoder {

// An encoder and the pixel format it is fed: YUV420P, or NV12 for an encoder
// that does not take YUV420P.
struct H264Candidate {
  const AVCodec* codec = nullptr;
  AVPixelFormat pix_fmt = AV_PIX_FMT_YUV420P;
};

struct VideoParams {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t fps_num = 1;
  std::int32_t fps_den = 1;
  std::uint64_t bit_rate = 0;
  std::uint8_t crf = 18;
  // The container wants codec headers out of band (AVFMT_GLOBALHEADER).
  bool global_header = false;
};

struct OpenedH264Encoder {
  av::CodecContextPtr context;
  H264Candidate candidate;
};

[[nodiscard]] std::vector<H264Candidate> choose_h264_encoder(bool prefer_hardware);

// Opens the first candidate that accepts the parameters. libx264 gets the options
// "crf" and "preset" "medium" and no bit rate; the others the bit rate and no options.
// Fails with Unsupported "no H.264 encoder available" when there is no candidate,
// and with Open (the last failure's code) when none opens.
[[nodiscard]] std::expected<OpenedH264Encoder, EncoderError> open_h264_encoder(
    bool prefer_hardware, const VideoParams& params);

}  // namespace tarvane::encoder
