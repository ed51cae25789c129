/*
 * Turns a list of source frame numbers into JPEG pictures and hands them to a sink one at a time.
 * jpeg_pictures first opens the input to learn where the stream's time starts, then converts the
 * frame numbers to seconds and lets decode_filmstrip deliver RGBA images for them. Its callback
 * passes each image through encode_jpeg before the sink sees it. Errors from probing, decoding and
 * encoding all leave as AnalysisError.
 */
#include "tarvane/analysis/shot_pictures.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "tarvane/av/av_ptr.hpp"
#include "tarvane/decoder/video/strip.hpp"
#include "tarvane/probe/open_input.hpp"

namespace tarvane::analysis {

namespace {

// JPEG's quantiser scale (2 is near lossless, 31 the roughest): a picture a
// model reads well at a few tens of kilobytes.
constexpr int kQuality = 4;

// The first three kinds keep their FFmpeg error code. The last two break out of the switch and
// carry the decoder's detail text instead. With no default case, a compiler that warns on switches
// can point out a Kind added later.
AnalysisError from_decoder(const decoder::DecoderError& error) {
  switch (error.kind) {
    case decoder::DecoderError::Kind::Open:
      return AnalysisError::open(error.av_error);
    case decoder::DecoderError::Kind::Demux:
      return AnalysisError::demux(error.av_error);
    case decoder::DecoderError::Kind::Decode:
      return AnalysisError::decode(error.av_error);
    case decoder::DecoderError::Kind::Stopped:
      return AnalysisError::stopped();
    case decoder::DecoderError::Kind::Unsupported:
    case decoder::DecoderError::Kind::HardwareUnavailable:
      break;
  }
  return AnalysisError::unsupported(error.detail);
}

// Where the stream's time starts, in seconds: source frame 0.
std::expected<double, AnalysisError> stream_start(const std::filesystem::path& path) {
  auto input = probe::open_input(path);
  if (!input) {
    if (input.error().kind == probe::OpenInputError::Kind::InvalidPath) {
      return std::unexpected(AnalysisError::unsupported("path is not valid UTF-8"));
    }
    return std::unexpected(AnalysisError::open(input.error().av_error));
  }
  const int index = av_find_best_stream(input->get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return std::unexpected(AnalysisError::unsupported("no video stream found"));
  const AVStream& stream = *(*input)->streams[index];
  // A stream that states no start time counts as starting at zero. Otherwise ticks become seconds:
  // 1800 ticks of 1/90000 give 0.02.
  if (stream.start_time == AV_NOPTS_VALUE) return 0.0;
  return static_cast<double>(stream.start_time) * av_q2d(stream.time_base);
}

}  // namespace

// Expects tightly packed rows of four bytes a pixel, with no padding between them. Every failure
// returns the same error, prepared once at the top.
std::expected<std::string, AnalysisError> encode_jpeg(std::span<const std::uint8_t> rgba,
                                                      std::uint32_t width, std::uint32_t height) {
  const auto failed = std::unexpected(AnalysisError::unsupported("JPEG encoding failed"));
  // Starting the product from size_t keeps it from wrapping at 32 bits where size_t is wider. A
  // 320 by 180 picture needs 230400 bytes.
  if (width == 0 || height == 0 || rgba.size() < std::size_t{width} * height * 4) return failed;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (codec == nullptr) return failed;
  av::CodecContextPtr encoder(avcodec_alloc_context3(codec));
  av::FramePtr frame(av_frame_alloc());
  av::PacketPtr packet(av_packet_alloc());
  if (!encoder || !frame || !packet) return failed;
  encoder->width = static_cast<int>(width);
  encoder->height = static_cast<int>(height);
  encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
  encoder->color_range = AVCOL_RANGE_JPEG;
  // An encoder needs a time base to open, though for a single picture at pts 0 its value hardly
  // matters.
  encoder->time_base = AVRational{1, 25};
  // The flag selects a fixed quantiser. The quality is given in lambda units, hence the factor.
  encoder->flags |= AV_CODEC_FLAG_QSCALE;
  encoder->global_quality = FF_QP2LAMBDA * kQuality;
  if (avcodec_open2(encoder.get(), codec, nullptr) < 0) return failed;

  // av_frame_get_buffer sizes the planes from these three fields, so they must be set before it.
  frame->width = encoder->width;
  frame->height = encoder->height;
  frame->format = AV_PIX_FMT_YUVJ420P;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return failed;
  av::SwsContextPtr sws(sws_getContext(encoder->width, encoder->height, AV_PIX_FMT_RGBA,
                                       encoder->width, encoder->height, AV_PIX_FMT_YUVJ420P,
                                       SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!sws) return failed;
  const std::uint8_t* source[4] = {rgba.data(), nullptr, nullptr, nullptr};
  const int source_stride[4] = {static_cast<int>(width * 4), 0, 0, 0};
  sws_scale(sws.get(), source, source_stride, 0, encoder->height, frame->data, frame->linesize);
  frame->quality = encoder->global_quality;
  frame->pts = 0;
  if (avcodec_send_frame(encoder.get(), frame.get()) < 0) return failed;
  // The null frame starts draining, so the loop below ends with AVERROR_EOF rather than
  // AVERROR(EAGAIN). That is why any other negative code there counts as a failure.
  if (avcodec_send_frame(encoder.get(), nullptr) < 0) return failed;
  std::string out;
  for (;;) {
    const int rc = avcodec_receive_packet(encoder.get(), packet.get());
    if (rc == AVERROR_EOF) break;
    if (rc < 0) return failed;
    out.append(reinterpret_cast<const char*>(packet->data), static_cast<std::size_t>(packet->size));
    av_packet_unref(packet.get());
  }
  if (out.empty()) return failed;
  return out;
}

// No frames means success without opening the file. The sink runs during decoding, so it may
// already have received pictures when an error is returned.
std::expected<void, AnalysisError> jpeg_pictures(const std::filesystem::path& path,
                                                 std::span<const std::int64_t> frames,
                                                 FrameRate rate, const JpegSink& sink,
                                                 const std::stop_token& stop) {
  if (frames.empty()) return {};
  if (rate.num <= 0 || rate.den <= 0)
    return std::unexpected(AnalysisError::unsupported("no frame rate"));
  auto start = stream_start(path);
  if (!start) return std::unexpected(start.error());
  // The middle of each frame's time, so that the picture due at it is the one shown.
  std::vector<double> seconds;
  seconds.reserve(frames.size());
  for (const std::int64_t frame : frames) {
    // Frame 10 at 25/1 with a start of 0 gives 10.5 / 25 = 0.42, midway between 0.40 and 0.44.
    seconds.push_back(*start + (static_cast<double>(frame) + 0.5) * rate.den / rate.num);
  }
  // The callback returns nothing, so the first encoding error is kept here and later images are
  // skipped.
  std::optional<AnalysisError> failure;
  auto done = decoder::video::decode_filmstrip(
      path, seconds, kLookSide, kLookSide,
      [&](std::size_t position, decoder::video::RgbaImage image) {
        if (failure) return;
        auto jpeg = encode_jpeg(image.pixels, image.width, image.height);
        if (!jpeg) {
          failure = jpeg.error();
          return;
        }
        sink(position, JpegPicture{image.width, image.height, std::move(*jpeg)});
      },
      stop);
  // An encoding error is reported ahead of whatever the decoder returned.
  if (failure) return std::unexpected(*failure);
  if (!done) return std::unexpected(from_decoder(done.error()));
  return {};
}

}  // namespace tarvane::analysis
