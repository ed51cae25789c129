/*
 * Decodes a file's video stream in order and scales the pictures to a small YUV 4:2:0 size,
 * numbered by source frame. open prepares the demuxer, decoder, frame rate, start time and target
 * size in a State the reader owns. next then takes one picture at a time from that State, reading
 * packets when the decoder has no picture ready. Frame numbers and the expected count use the same
 * rate, so a caller can set one against the other.
 */
#include "tarvane/analysis/small_pictures.hpp"

#include <algorithm>
#include <cmath>

#include "tarvane/av/av_ptr.hpp"
#include "tarvane/decoder/video/video_decoder.hpp"
#include "tarvane/probe/open_input.hpp"

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
}

namespace tarvane::analysis {

namespace {

std::uint32_t even_at_least_two(double side) {
  const auto rounded = static_cast<std::uint32_t>(std::lround(side / 2.0)) * 2U;
  return std::max<std::uint32_t>(rounded, 2U);
}

}  // namespace

SmallSize small_size_for(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return {2, 2};
  // One scale for both sides keeps the shape, up to rounding. The tighter limit wins, and the 1.0
  // stops a picture already within the limits from being enlarged.
  const double scale = std::min({static_cast<double>(kSmallPictureWidth) / width,
                                 static_cast<double>(kSmallPictureHeight) / height, 1.0});
  return {even_at_least_two(width * scale), even_at_least_two(height * scale)};
}

// The start is in the stream's own time base, while expected counts frames. An expected of 0 means
// the length is not known.
struct SmallPictureReader::State {
  av::FormatContextPtr format;
  av::CodecContextPtr codec;
  av::SwsContextPtr sws;
  av::FramePtr frame{av_frame_alloc()};
  av::PacketPtr packet{av_packet_alloc()};
  int stream_index = -1;
  // Set once the demuxer reaches its end, after which next reads no more packets.
  bool flushed = false;
  FrameRate rate{24, 1};
  std::int64_t start = 0;
  std::int64_t expected = 0;
  SmallSize size;
};

SmallPictureReader::SmallPictureReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete State to
// delete it. A reader that has been moved from holds no State, so its methods must not be called.
SmallPictureReader::SmallPictureReader(SmallPictureReader&&) noexcept = default;
SmallPictureReader& SmallPictureReader::operator=(SmallPictureReader&&) noexcept = default;
SmallPictureReader::~SmallPictureReader() = default;

std::expected<SmallPictureReader, AnalysisError> SmallPictureReader::open(
    const std::filesystem::path& path) {
  auto state = std::make_unique<State>();
  // State's own initialisers allocate the frame and packet, so their failure shows up only here.
  if (!state->frame || !state->packet) return std::unexpected(AnalysisError::open(AVERROR(ENOMEM)));
  auto input = probe::open_input(path);
  if (!input) {
    if (input.error().kind == probe::OpenInputError::Kind::InvalidPath) {
      return std::unexpected(AnalysisError::unsupported("path is not valid UTF-8"));
    }
    return std::unexpected(AnalysisError::open(input.error().av_error));
  }
  state->format = std::move(*input);
  state->stream_index =
      av_find_best_stream(state->format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (state->stream_index < 0 || probe::is_still_picture(*state->format)) {
    return std::unexpected(AnalysisError::unsupported("no video stream found"));
  }
  const AVStream& stream = *state->format->streams[state->stream_index];
  const AVCodecParameters& par = *stream.codecpar;
  if (par.width <= 0 || par.height <= 0) {
    return std::unexpected(AnalysisError::unsupported("zero video dimensions"));
  }
  const AVCodec* decoder = avcodec_find_decoder(par.codec_id);
  if (decoder == nullptr) return std::unexpected(AnalysisError::open(AVERROR_DECODER_NOT_FOUND));
  state->codec.reset(avcodec_alloc_context3(decoder));
  if (!state->codec) return std::unexpected(AnalysisError::open(AVERROR(ENOMEM)));
  if (const int rc = avcodec_parameters_to_context(state->codec.get(), &par); rc < 0) {
    return std::unexpected(AnalysisError::open(rc));
  }
  // The time base and the threading fields are read when the codec opens, so they must be set
  // before avcodec_open2.
  state->codec->pkt_timebase = stream.time_base;
  state->codec->thread_count = decoder::video::frame_threads_for(
      static_cast<std::uint32_t>(par.width), static_cast<std::uint32_t>(par.height));
  state->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (const int rc = avcodec_open2(state->codec.get(), decoder, nullptr); rc < 0) {
    return std::unexpected(AnalysisError::open(rc));
  }
  // Without a usable average rate, State's default of 24/1 stands.
  if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0) {
    state->rate = FrameRate{stream.avg_frame_rate.num, stream.avg_frame_rate.den};
  }
  state->start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
  if (state->format->duration > 0) {
    // The target unit is one frame's duration, the rate turned over: 10 seconds at 25/1 gives 250
    // frames.
    state->expected = av_rescale_q(state->format->duration, AVRational{1, AV_TIME_BASE},
                                   AVRational{state->rate.den, state->rate.num});
  }
  state->size =
      small_size_for(static_cast<std::uint32_t>(par.width), static_cast<std::uint32_t>(par.height));
  return SmallPictureReader(std::move(state));
}

// Returns true with the picture filled in, false at the end of the stream, or an error.
std::expected<bool, AnalysisError> SmallPictureReader::next(SmallPicture& into) {
  State& s = *state_;
  AVFrame* frame = s.frame.get();
  for (;;) {
    const int rc = avcodec_receive_frame(s.codec.get(), frame);
    if (rc == AVERROR_EOF) return false;
    if (rc < 0 && rc != AVERROR(EAGAIN)) return std::unexpected(AnalysisError::decode(rc));
    if (rc >= 0) break;
    if (s.flushed) return false;
    // The decoder has just asked for input, so this loop sends it one packet of the video stream,
    // or the null packet at the end of the file, and then goes back to ask for a picture.
    for (;;) {
      const int read = av_read_frame(s.format.get(), s.packet.get());
      if (read == AVERROR_EOF) {
        s.flushed = true;
        if (const int sent = avcodec_send_packet(s.codec.get(), nullptr); sent < 0) {
          return std::unexpected(AnalysisError::decode(sent));
        }
        break;
      }
      if (read < 0) return std::unexpected(AnalysisError::demux(read));
      if (s.packet->stream_index != s.stream_index) {
        av_packet_unref(s.packet.get());
        continue;
      }
      const int sent = avcodec_send_packet(s.codec.get(), s.packet.get());
      // The decoder keeps its own reference to the data it needs, so the packet can be emptied at
      // once for the next read.
      av_packet_unref(s.packet.get());
      // A damaged packet is left out, as a player leaves it out.
      if (sent < 0 && sent != AVERROR_INVALIDDATA)
        return std::unexpected(AnalysisError::decode(sent));
      break;
    }
  }

  const std::uint32_t w = s.size.width;
  const std::uint32_t h = s.size.height;
  // The context is kept while the source size and format stay the same and replaced when they
  // change mid-stream. The call may free the old context, so ownership is released to it first.
  s.sws.reset(sws_getCachedContext(s.sws.release(), frame->width, frame->height,
                                   static_cast<AVPixelFormat>(frame->format), static_cast<int>(w),
                                   static_cast<int>(h), AV_PIX_FMT_YUV420P, SWS_AREA, nullptr,
                                   nullptr, nullptr));
  if (!s.sws) {
    av_frame_unref(frame);
    return std::unexpected(AnalysisError::unsupported("picture format cannot be scaled"));
  }
  into.width = w;
  into.height = h;
  into.y.resize(std::size_t{w} * h);
  into.u.resize(std::size_t{w / 2} * (h / 2));
  into.v.resize(std::size_t{w / 2} * (h / 2));
  std::uint8_t* planes[4] = {into.y.data(), into.u.data(), into.v.data(), nullptr};
  const int strides[4] = {static_cast<int>(w), static_cast<int>(w / 2), static_cast<int>(w / 2), 0};
  sws_scale(s.sws.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
  const std::int64_t ts =
      frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
  const AVRational tb = s.format->streams[s.stream_index]->time_base;
  // With 1/90000 ticks at 25/1, a timestamp 3600 past the start is frame 1. With no timestamp the
  // number follows the one already in the caller's picture, so the same SmallPicture should be
  // passed each time.
  into.frame = ts == AV_NOPTS_VALUE
                   ? into.frame + 1
                   : av_rescale_q(ts - s.start, tb, AVRational{s.rate.den, s.rate.num});
  av_frame_unref(frame);
  return true;
}

FrameRate SmallPictureReader::frame_rate() const { return state_->rate; }
std::int64_t SmallPictureReader::frames_expected() const { return state_->expected; }
SmallSize SmallPictureReader::size() const { return state_->size; }

}  // namespace tarvane::analysis
