#include "tarvane/decoder/video/video_decoder.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/cpu.h>
}

#include "tarvane/decoder/video/hwaccel.hpp"
#include "tarvane/probe/pixel_aspect.hpp"
#include "tarvane/support/log.hpp"
#include "video/deinterlace.hpp"
#include "video/frame_convert.hpp"
#include "video/media_input.hpp"
#include "video/orient.hpp"
#include "video/sdr_picture.hpp"
#include "video/yuv_matrix.hpp"

namespace tarvane::decoder::video {

namespace {

constexpr const char* kLogTarget = "tarvane_decoder::video::decoder";

FrameLayout settle_layout(AVPixelFormat format, bool hardware) {
  if (hardware) {
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) return FrameLayout::Yuv420p;
    if (format == AV_PIX_FMT_RGBA) return FrameLayout::Rgba;
    return FrameLayout::Nv12;
  }
  if (format == AV_PIX_FMT_RGBA) return FrameLayout::Rgba;
  if (format == AV_PIX_FMT_NV12) return FrameLayout::Nv12;
  return FrameLayout::Yuv420p;
}

}  // namespace

struct VideoDecoder::State {
  detail::FormatContextPtr format;
  int stream_index = -1;
  Rational time_base;
  Rational frame_rate;
  detail::CodecContextPtr codec;
  detail::BufferRefPtr device;
  HwAccel accel = HwAccel::Off;
  int threads = 0;  // as asked for when the codec was opened
  FrameLayout native_layout = FrameLayout::Yuv420p;
  // The range and matrix of the pictures handed out.
  bool full_range = false;
  YuvMatrix matrix = YuvMatrix::Bt709;
  std::uint32_t width = 0;  // as shown
  std::uint32_t height = 0;
  probe::Orientation orientation;  // from the stream's display matrix
  // The stream's sample aspect ratio: anamorphic footage, whose pixels are
  // not square, has every picture scaled to square pixels
  // (`probe::square_pixel_width`) as its frame is made.
  AVRational pixel_aspect{1, 1};
  [[nodiscard]] bool anamorphic() const { return pixel_aspect.num != pixel_aspect.den; }
  std::shared_ptr<const KeyframeIndex> index;
  // The software picture the last frame handed out was made from, kept when
  // `keep_shown` so that it can be handed out again without decoding.
  bool keep_shown = false;
  detail::FramePtr shown;
  detail::PacketPtr pending;  // a packet the decoder refused with EAGAIN
  bool ended = false;         // the demuxer reported end of file
  std::optional<std::int64_t> last;
  // The picture being looked for: pictures shown before it that no other
  // picture refers to are not decoded at all.
  std::optional<std::int64_t> wanted;
  // The targets expected after `wanted` (`set_upcoming`), ascending.
  std::vector<std::int64_t> upcoming;
  // Timestamps of pictures sent to be left out, as non-reference pictures,
  // for lying between the targets expected, that have not come out: each
  // either was left out or is still on its way.
  std::vector<std::int64_t> left_out;
  // The caller is behind (`set_behind`): every picture no other refers to
  // is left out, and a target is answered by the first picture at or past it.
  bool behind = false;
  // Timestamps of pictures left out while behind that have not come out:
  // a target among them is answered by the next picture, never decoded again.
  std::vector<std::int64_t> given_up;
  // No picture after the first one at or past it is asked for (`set_end`).
  std::optional<std::int64_t> end;
  // The codec was drained at `end`, not at the end of the file: the pictures
  // up to this timestamp are all in it, later ones may be missing, and going
  // on past it needs a seek.
  std::optional<std::int64_t> drained_to;
  // Timestamps of the packets sent since the codec was last flushed whose
  // pictures have not come out yet.
  std::vector<std::int64_t> in_flight;
  std::uint64_t packets_sent = 0;
  // Brings PQ and HLG pictures into the editor's SDR picture.
  detail::SdrConverter sdr;
  // Makes interlaced pictures progressive before anything else.
  detail::Deinterlacer deinterlacer;
  // Converts pictures of other layouts (10-bit among them) as their frames
  // are made, to `converted_width` × `converted_height` when set (as
  // stored, not as shown); kept from picture to picture.
  mutable detail::SwsContextPtr scaler;
  int converted_width = 0;
  int converted_height = 0;

  // One picture's time in stream time-base units; 0 when the frame rate is
  // unknown.
  [[nodiscard]] std::int64_t picture_time() const {
    if (time_base.num <= 0 || time_base.den <= 0 || frame_rate.num <= 0 || frame_rate.den <= 0) {
      return 0;
    }
    return av_rescale(time_base.den, frame_rate.den, static_cast<std::int64_t>(time_base.num) * frame_rate.num);
  }
  // The source time a caller may pass over between targets (`set_reach`).
  std::int64_t reach = 0;
  // How far before a keyframe the last picture may lie for a target past it
  // to be decoded on to rather than sought: at least four pictures' time, in
  // stream time-base units.
  [[nodiscard]] std::int64_t forward_reach() const { return std::max(4 * picture_time(), reach); }
  // Whether the packet's picture is one no target asks for: shown before the
  // wanted one, or between the targets expected after it.
  [[nodiscard]] bool unwanted(const AVPacket& packet) const;
  // Sets the codec to leave out the packet's picture when it is unwanted
  // and no other picture refers to it.
  void skip_unwanted(const AVPacket& packet);

  // Seeks to the last keyframe at or before `target`; gives that keyframe.
  std::expected<std::int64_t, DecoderError> seek_to_keyframe(std::int64_t target);
  // Repositions before `keyframe` after a seek missed `target`: the previous
  // keyframe on the first attempt, the start of the file after that.
  std::expected<std::int64_t, DecoderError> restart_before(std::int64_t keyframe,
                                                           std::int64_t target, int attempt);
  void reset_decoding();
  // When `packet` comes next and the pictures up to the first at or past
  // `end` have all been sent, the timestamp of that picture: every later
  // packet is decoded after it, so is shown no earlier than its decoding
  // time, which lies at or past that picture's.
  [[nodiscard]] std::optional<std::int64_t> past_end(const AVPacket& packet) const;
  std::expected<void, DecoderError> feed_one_packet();
  std::expected<detail::FramePtr, DecoderError> receive_picture();
  // `picture` in a layout frames take or convert from: transferred from the
  // device, or tone-mapped; itself otherwise.
  // An HDR picture is tone-mapped into the editor's SDR picture.
  std::expected<detail::FramePtr, DecoderError> software_picture(detail::FramePtr picture);
  // The frame of a software picture, written into `spent`'s planes (8-bit
  // YUV 4:2:0 for a layout frames do not take), upright.
  std::expected<VideoFrame, DecoderError> frame_of(const AVFrame& source, VideoFrame spent) const;
};

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoDecoder::VideoDecoder(VideoDecoder&&) noexcept = default;
VideoDecoder& VideoDecoder::operator=(VideoDecoder&&) noexcept = default;
VideoDecoder::~VideoDecoder() = default;

namespace {

// Whether a codec opened for stream `a` decodes stream `b` as a codec opened
// for `b` would: everything the codec reads when it opens is the same.
bool alike(const AVStream& a, const AVStream& b) {
  const AVCodecParameters& p = *a.codecpar;
  const AVCodecParameters& q = *b.codecpar;
  return p.codec_id == q.codec_id && p.codec_tag == q.codec_tag && p.format == q.format &&
         p.width == q.width && p.height == q.height && p.profile == q.profile && p.level == q.level &&
         p.bits_per_raw_sample == q.bits_per_raw_sample && p.color_range == q.color_range &&
         p.color_space == q.color_space && p.color_primaries == q.color_primaries &&
         p.color_trc == q.color_trc && p.chroma_location == q.chroma_location &&
         p.field_order == q.field_order && av_cmp_q(p.sample_aspect_ratio, q.sample_aspect_ratio) == 0 &&
         av_cmp_q(a.time_base, b.time_base) == 0 && p.extradata_size == q.extradata_size &&
         (p.extradata_size == 0 || std::memcmp(p.extradata, q.extradata, static_cast<std::size_t>(p.extradata_size)) == 0);
}

// The frame threads of frame_threads_for before the cores limit them.
int threads_for_picture_size(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t pixels = std::uint64_t{width} * height;
  return pixels <= 1280U * 720U ? 2 : pixels <= 1920U * 1088U ? 4 : pixels <= 4096U * 2160U ? 8 : 12;
}

}  // namespace

// The cores below are the ones this process may run on, as FFmpeg counts
// them for its own automatic choice.
int frame_threads_for(std::uint32_t width, std::uint32_t height) {
  return std::min(threads_for_picture_size(width, height), av_cpu_count() + 1);
}

int playback_frame_threads_for(std::uint32_t width, std::uint32_t height) {
  return std::min(threads_for_picture_size(width, height), 2 * av_cpu_count());
}

int export_frame_threads_for(bool h264, double pictures_per_second) {
  return h264 && pictures_per_second <= 30.5 ? 1 : 2;
}

std::expected<VideoDecoder, DecoderError> VideoDecoder::open(const std::filesystem::path& path,
                                                             HwAccel accel,
                                                             KeyframeIndexCache* index_cache,
                                                             int threads) {
  return open_with(path, accel, index_cache, threads, nullptr);
}

std::expected<VideoDecoder, DecoderError> VideoDecoder::open_after(
    VideoDecoder previous, const std::filesystem::path& path, HwAccel accel,
    KeyframeIndexCache* index_cache, int threads) {
  return open_with(path, accel, index_cache, threads, std::move(previous.state_));
}

std::expected<VideoDecoder, DecoderError> VideoDecoder::open_with(const std::filesystem::path& path,
                                                                  HwAccel accel,
                                                                  KeyframeIndexCache* index_cache,
                                                                  int threads,
                                                                  std::unique_ptr<State> previous) {
  auto state = std::make_unique<State>();
  auto input = detail::open_media(path);
  if (!input) return std::unexpected(input.error());
  state->format = std::move(*input);

  const int stream_index =
      av_find_best_stream(state->format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream_index < 0) {
    return std::unexpected(DecoderError::unsupported("no video stream found"));
  }
  const AVStream& stream = *state->format->streams[stream_index];
  state->stream_index = stream_index;
  state->time_base = Rational{stream.time_base.num, stream.time_base.den};
  state->frame_rate = Rational{stream.avg_frame_rate.num, stream.avg_frame_rate.den};

  state->threads = threads;
  if (previous && previous->codec && previous->threads == threads &&
      alike(*previous->format->streams[previous->stream_index], stream)) {
    // The codec goes on with the new file's packets as after a seek.
    avcodec_flush_buffers(previous->codec.get());
    state->codec = std::move(previous->codec);
    state->device = std::move(previous->device);
    state->accel = previous->accel;
    previous.reset();
    support::logger(kLogTarget)->debug("decoding on the previous file's codec path={}", path.string());
  } else {
    // One codec's threads and buffers at a time.
    previous.reset();
    auto codec = detail::make_codec_context(stream);
    if (!codec) return std::unexpected(codec.error());
    state->codec = std::move(*codec);

    auto in_use = hwaccel::create_device(*state->codec, accel);
    if (!in_use) return std::unexpected(in_use.error());
    state->accel = *in_use;
    if (state->accel == HwAccel::Off) {
      const auto width = static_cast<std::uint32_t>(std::max(stream.codecpar->width, 0));
      const auto height = static_cast<std::uint32_t>(std::max(stream.codecpar->height, 0));
      const AVRational rate = stream.avg_frame_rate;
      state->codec->thread_count =
          threads == kThreadsForPlayback ? playback_frame_threads_for(width, height)
          : threads == kThreadsForExport
              ? export_frame_threads_for(stream.codecpar->codec_id == AV_CODEC_ID_H264,
                                         rate.den > 0 ? av_q2d(rate) : 0.0)
              : threads;
      state->codec->thread_type = FF_THREAD_FRAME;
    }
    state->device = hwaccel::device_ref(*state->codec);

    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (decoder == nullptr) {
      return std::unexpected(DecoderError::open(AVERROR_DECODER_NOT_FOUND));
    }
    if (const int rc = avcodec_open2(state->codec.get(), decoder, nullptr); rc < 0) {
      return std::unexpected(DecoderError::open(rc));
    }
  }
  if (state->codec->width <= 0 || state->codec->height <= 0) {
    return std::unexpected(DecoderError::unsupported("zero video dimensions"));
  }
  state->orientation = probe::stream_orientation(stream);
  const auto coded_width = static_cast<std::uint32_t>(state->codec->width);
  const AVRational pixel_aspect = probe::stream_pixel_aspect(stream);
  const auto stored_width = probe::square_pixel_width(coded_width, pixel_aspect);
  const auto stored_height = static_cast<std::uint32_t>(state->codec->height);
  // A ratio too near 1:1 to change the width is taken as square.
  if (stored_width != coded_width) state->pixel_aspect = pixel_aspect;
  state->width = state->orientation.shown_width(stored_width, stored_height);
  state->height = state->orientation.shown_height(stored_width, stored_height);
  state->native_layout = state->anamorphic()
                             ? FrameLayout::Yuv420p
                             : settle_layout(state->codec->pix_fmt, state->accel != HwAccel::Off);
  // As the pictures will say: HDR ones are tone-mapped into limited-range
  // BT.709, RGB ones converted into it, the JPEG formats but 4:2:0 converted
  // into limited range.
  const AVCodecContext& codec = *state->codec;
  const bool hdr = detail::is_hdr_transfer(codec.color_trc);
  state->full_range = !hdr && detail::full_range(codec.pix_fmt, codec.color_range) &&
                      ((codec.pix_fmt == AV_PIX_FMT_YUVJ420P && !state->anamorphic()) ||
                       !detail::is_jpeg_format(codec.pix_fmt));
  state->matrix = hdr || !detail::is_yuv_format(codec.pix_fmt)
                      ? YuvMatrix::Bt709
                      : detail::yuv_matrix(codec.colorspace, codec.width, codec.height);

  if (index_cache != nullptr) {
    auto index = index_cache->get(path);
    if (!index) return std::unexpected(index.error());
    state->index = std::move(*index);
  } else {
    auto index = build_keyframe_index(path);
    if (!index) return std::unexpected(index.error());
    state->index = std::make_shared<const KeyframeIndex>(std::move(*index));
  }

  return VideoDecoder(std::move(state));
}

std::expected<std::optional<VideoFrame>, DecoderError> VideoDecoder::decode_at(std::int64_t target,
                                                                               VideoFrame spent) {
  State& s = *state_;
  // No picture is shown past the last one's time: nothing to decode.
  if (s.index->ends_before(target)) return std::optional<VideoFrame>{};
  target = s.index->picture_due_at(target);
  // Its memory goes back to the codec for the pictures decoded now.
  s.shown.reset();
  s.wanted = target;
  std::erase_if(s.upcoming, [&](std::int64_t t) { return t <= target; });
  std::erase_if(s.left_out, [&](std::int64_t t) { return t < target; });
  std::erase_if(s.given_up, [&](std::int64_t t) { return t < target; });
  if (s.end && target > *s.end) s.end.reset();
  const bool forward = s.last && decodes_on_to(*s.last, target);
  // The keyframe the demuxer was asked for, when this call seeked.
  std::optional<std::int64_t> sought;
  bool first_after_seek = false;
  // Goes to the target's keyframe, to decode from there.
  const auto seek = [&]() -> std::expected<void, DecoderError> {
    auto keyframe = s.seek_to_keyframe(target);
    if (!keyframe) return std::unexpected(keyframe.error());
    sought = *keyframe;
    first_after_seek = true;
    return {};
  };
  if (!forward) {
    if (auto sought_now = seek(); !sought_now) return std::unexpected(sought_now.error());
  }
  int retries = 0;
  for (;;) {
    auto picture = s.receive_picture();
    if (!picture) return std::unexpected(picture.error());
    const auto ts = *picture ? detail::frame_timestamp(**picture) : std::nullopt;
    if (!*picture && s.drained_to) {
      // The codec was drained at the end and holds no picture at or past
      // the target: start again from the target's keyframe, without an end.
      s.end.reset();
      if (auto again = seek(); !again) return std::unexpected(again.error());
      continue;
    }
    if (first_after_seek) {
      first_after_seek = false;
      // Demuxers that seek by decoding timestamps (MPEG-TS and other streams
      // without an index) can land just after the keyframe, so decoding starts
      // at the next one and skips the target. Start earlier and try again.
      const bool missed = !*picture || (ts && *ts > target);
      if (missed && *sought <= target && retries < 2) {
        ++retries;
        auto earlier = s.restart_before(*sought, target, retries);
        if (!earlier) return std::unexpected(earlier.error());
        sought = *earlier;
        first_after_seek = true;
        continue;
      }
    }
    if (!*picture) return std::optional<VideoFrame>{};
    if (!ts || *ts < target) continue;
    const auto before_this = [&](std::int64_t t) { return t < *ts; };
    const bool given_up = std::any_of(s.given_up.begin(), s.given_up.end(), before_this);
    if (!given_up && !s.behind && std::any_of(s.left_out.begin(), s.left_out.end(), before_this)) {
      // The target's own picture may have been left out, as one no target
      // was expected to ask for: decoded again from its keyframe, leaving
      // out only what lies before it. A caller behind takes the next
      // picture instead, as for one it left out itself: going back to the
      // keyframe held a 4K player for most of a second.
      s.upcoming.clear();
      if (auto again = seek(); !again) return std::unexpected(again.error());
      continue;
    }
    auto source = s.software_picture(std::move(*picture));
    if (!source) return std::unexpected(source.error());
    auto frame = s.frame_of(**source, std::move(spent));
    if (!frame) return std::unexpected(frame.error());
    if (s.keep_shown) s.shown = std::move(*source);
    s.last = frame->pts;
    return std::optional<VideoFrame>(std::move(*frame));
  }
}

std::expected<std::int64_t, DecoderError> VideoDecoder::State::seek_to_keyframe(
    std::int64_t target) {
  auto keyframe = index->keyframe_at_or_before(target);
  // Between the stream's start and its first keyframe (a stream cut in the
  // middle of a group of pictures) the first decodable picture is the answer.
  if (!keyframe && !index->keyframes.empty() && target >= index->start) {
    keyframe = index->keyframes.front();
  }
  if (!keyframe) {
    return std::unexpected(DecoderError::unsupported("target is before the first keyframe"));
  }
  const std::int64_t micros =
      av_rescale_q(*keyframe, AVRational{time_base.num, time_base.den}, AVRational{1, 1'000'000});
  if (const int rc = avformat_seek_file(format.get(), -1, INT64_MIN, micros, micros, 0); rc < 0) {
    return std::unexpected(DecoderError::demux(rc));
  }
  reset_decoding();
  support::logger(kLogTarget)
      ->debug("seeked to keyframe target_micros={} target_ticks={}", micros, target);
  return *keyframe;
}

std::expected<std::int64_t, DecoderError> VideoDecoder::State::restart_before(std::int64_t keyframe,
                                                                              std::int64_t target,
                                                                              int attempt) {
  const auto log = support::logger(kLogTarget);
  if (attempt == 1 && keyframe > index->keyframes.front()) {
    const std::int64_t previous = *index->keyframe_at_or_before(keyframe - 1);
    const std::int64_t micros =
        av_rescale_q(previous, AVRational{time_base.num, time_base.den}, AVRational{1, 1'000'000});
    if (avformat_seek_file(format.get(), -1, INT64_MIN, micros, micros, 0) >= 0) {
      reset_decoding();
      log->debug(
          "seek overshot target; restarting at previous keyframe target_ticks={} keyframe={}",
          target, previous);
      return previous;
    }
  }
  // Last resort: decode from the start of the file.
  if (av_seek_frame(format.get(), -1, 0, AVSEEK_FLAG_BYTE) >= 0) {
    reset_decoding();
    log->debug("seek overshot target; restarting from the start of the file target_ticks={}",
               target);
    return index->keyframes.front();
  }
  // The container refuses byte seeks: go back to the plain keyframe seek and
  // take what it gives.
  log->debug("seek overshot target; byte seek refused target_ticks={}", target);
  return seek_to_keyframe(target);
}

void VideoDecoder::State::reset_decoding() {
  avcodec_flush_buffers(codec.get());
  ended = false;
  drained_to.reset();
  pending.reset();
  in_flight.clear();
  left_out.clear();
  given_up.clear();
  last.reset();
}

std::optional<std::int64_t> VideoDecoder::State::past_end(const AVPacket& packet) const {
  if (!end || packet.dts == AV_NOPTS_VALUE) return std::nullopt;
  std::optional<std::int64_t> first;
  for (const std::int64_t pts : in_flight) {
    if (pts >= *end && (!first || pts < *first)) first = pts;
  }
  if (first && packet.dts >= *first) return first;
  return std::nullopt;
}

bool VideoDecoder::State::unwanted(const AVPacket& packet) const {
  if (!wanted || packet.pts == AV_NOPTS_VALUE) return false;
  if (packet.pts < *wanted) return true;
  // Every target is the timestamp of the picture due at it.
  if (upcoming.empty() || packet.pts == *wanted || packet.pts >= upcoming.back()) return false;
  return !std::binary_search(upcoming.begin(), upcoming.end(), packet.pts);
}

// Leaves out a packet's picture when no target asks for it and no other
// picture refers to it: nothing could show it, and the pictures that are
// decoded come out the same. A decoder that cannot tell decodes it anyway.
void VideoDecoder::State::skip_unwanted(const AVPacket& packet) {
  if (behind) {
    // Left out, wanted or not, unless another picture refers to it; given
    // up on if so. The last picture asked for (`end`) is decoded all the
    // same: no later one comes out of the drained codec to answer a target
    // given up on before it, which took a seek and its group again.
    if (end && packet.pts == *end) {
      codec->skip_frame = AVDISCARD_DEFAULT;
      return;
    }
    codec->skip_frame = AVDISCARD_NONREF;
    if (packet.pts != AV_NOPTS_VALUE) given_up.push_back(packet.pts);
    return;
  }
  const bool skip = unwanted(packet);
  codec->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
  if (skip && packet.pts >= *wanted && std::find(left_out.begin(), left_out.end(), packet.pts) == left_out.end())
    left_out.push_back(packet.pts);
}

std::expected<void, DecoderError> VideoDecoder::State::feed_one_packet() {
  if (pending) {
    skip_unwanted(*pending);
    const int rc = avcodec_send_packet(codec.get(), pending.get());
    if (rc == AVERROR(EAGAIN)) return {};
    pending.reset();
    ++packets_sent;
    if (rc < 0) return std::unexpected(DecoderError::decode(rc));
    return {};
  }
  detail::PacketPtr packet(av_packet_alloc());
  if (!packet) return std::unexpected(DecoderError::demux(AVERROR(ENOMEM)));
  for (;;) {
    const int rc = av_read_frame(format.get(), packet.get());
    if (rc == AVERROR_EOF) {
      ended = true;
      if (const int sent = avcodec_send_packet(codec.get(), nullptr);
          sent < 0 && sent != AVERROR_EOF) {
        return std::unexpected(DecoderError::decode(sent));
      }
      return {};
    }
    if (rc < 0) return std::unexpected(DecoderError::demux(rc));
    if (packet->stream_index != stream_index) {
      av_packet_unref(packet.get());
      continue;
    }
    if (const auto last_needed = past_end(*packet)) {
      // Drained instead: the pictures still in the codec come out, and none
      // past them is decoded. Going on from here takes a seek.
      drained_to = last_needed;
      ended = true;
      if (const int sent = avcodec_send_packet(codec.get(), nullptr);
          sent < 0 && sent != AVERROR_EOF) {
        return std::unexpected(DecoderError::decode(sent));
      }
      return {};
    }
    skip_unwanted(*packet);
    if (packet->pts != AV_NOPTS_VALUE) in_flight.push_back(packet->pts);
    const int sent = avcodec_send_packet(codec.get(), packet.get());
    if (sent == AVERROR(EAGAIN)) {
      pending = std::move(packet);
      return {};
    }
    ++packets_sent;
    if (sent < 0) return std::unexpected(DecoderError::decode(sent));
    return {};
  }
}

std::expected<detail::FramePtr, DecoderError> VideoDecoder::State::receive_picture() {
  detail::FramePtr picture(av_frame_alloc());
  if (!picture) return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
  for (;;) {
    const int rc = avcodec_receive_frame(codec.get(), picture.get());
    if (rc >= 0) {
      const auto ts = detail::frame_timestamp(*picture);
      // Out of a codec drained at the end, a later picture may come before
      // one that was never sent: it is no answer.
      if (drained_to && (!ts || *ts > *drained_to)) return detail::FramePtr{};
      if (ts) {
        std::erase_if(in_flight, [&](std::int64_t pts) { return pts <= *ts; });
        std::erase(left_out, *ts);
        std::erase(given_up, *ts);
      }
      return picture;
    }
    if (rc == AVERROR_EOF) return detail::FramePtr{};
    if (rc != AVERROR(EAGAIN)) return std::unexpected(DecoderError::decode(rc));
    if (ended) return detail::FramePtr{};
    if (auto fed = feed_one_packet(); !fed) return std::unexpected(fed.error());
  }
}

std::expected<detail::FramePtr, DecoderError> VideoDecoder::State::software_picture(detail::FramePtr picture) {
  if (detail::is_hardware_format(picture->format)) {
    detail::FramePtr transferred(av_frame_alloc());
    if (!transferred) return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
    if (const int rc = av_hwframe_transfer_data(transferred.get(), picture.get(), 0); rc < 0) {
      return std::unexpected(DecoderError::decode(rc));
    }
    // Timestamps and the colour description (an HDR picture is told by it).
    if (const int rc = av_frame_copy_props(transferred.get(), picture.get()); rc < 0) {
      return std::unexpected(DecoderError::decode(rc));
    }
    picture = std::move(transferred);
  }
  if (detail::is_interlaced(*picture)) {
    auto progressive = deinterlacer.run(*picture);
    if (!progressive) return std::unexpected(progressive.error());
    picture = std::move(*progressive);
  }
  if (detail::is_hdr(*picture)) return sdr.convert(*picture);
  switch (picture->format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_NV12:
    case AV_PIX_FMT_RGBA:
      return picture;
    default:
      // Converted as its frame is made, into that frame's planes.
      return picture;
  }
}

std::expected<VideoFrame, DecoderError> VideoDecoder::State::frame_of(const AVFrame& source, VideoFrame spent) const {
  const bool copied =
      source.format == AV_PIX_FMT_RGBA ||
      (!anamorphic() && (source.format == AV_PIX_FMT_YUV420P ||
                         source.format == AV_PIX_FMT_YUVJ420P || source.format == AV_PIX_FMT_NV12));
  // Converted to the size asked for, else an anamorphic picture to square
  // pixels, else kept at its own size (0 × 0).
  int width = converted_width;
  int height = converted_height;
  if ((width <= 0 || height <= 0) && anamorphic() && source.width > 0) {
    width = static_cast<int>(
        probe::square_pixel_width(static_cast<std::uint32_t>(source.width), pixel_aspect));
    height = source.height;
  }
  auto frame = copied ? detail::from_av_frame(source, std::move(spent))
                      : detail::convert_to_yuv420p(source, std::move(spent), scaler, width, height);
  if (!frame || orientation.is_upright()) return frame;
  return detail::orient_frame(*frame, orientation);
}

void VideoDecoder::keep_last_picture(bool keep) {
  state_->keep_shown = keep;
  if (!keep) state_->shown.reset();
}

std::expected<std::optional<VideoFrame>, DecoderError> VideoDecoder::last_picture(VideoFrame spent) const {
  if (!state_->shown) return std::optional<VideoFrame>{};
  auto frame = state_->frame_of(*state_->shown, std::move(spent));
  if (!frame) return std::unexpected(frame.error());
  return std::optional<VideoFrame>(std::move(*frame));
}

std::int64_t VideoDecoder::ticks_to_stream_ts(std::int64_t ticks, std::int32_t rate_num,
                                              std::int32_t rate_den) const {
  return state_->index->ticks_to_stream_ts(ticks, rate_num, rate_den);
}

std::optional<std::int64_t> VideoDecoder::position() const { return state_->last; }

std::uint64_t VideoDecoder::packets_sent() const { return state_->packets_sent; }

void VideoDecoder::set_end(std::optional<std::int64_t> end) {
  state_->end = end ? std::optional(state_->index->picture_due_at(*end)) : std::nullopt;
}

void VideoDecoder::set_upcoming(std::span<const std::int64_t> targets) {
  std::vector<std::int64_t>& upcoming = state_->upcoming;
  upcoming.clear();
  for (const std::int64_t target : targets) upcoming.push_back(state_->index->picture_due_at(target));
  std::sort(upcoming.begin(), upcoming.end());
  upcoming.erase(std::unique(upcoming.begin(), upcoming.end()), upcoming.end());
}

void VideoDecoder::set_reach(std::int64_t reach) {
  state_->reach = std::max<std::int64_t>(reach, 0);
}

void VideoDecoder::set_behind(bool behind) { state_->behind = behind; }
bool VideoDecoder::behind() const { return state_->behind; }

void VideoDecoder::set_converted_size(std::uint32_t width, std::uint32_t height) {
  State& s = *state_;
  const bool smaller = width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0 &&
                       width <= s.width && height <= s.height && (width < s.width || height < s.height);
  // The stored picture is turned after it is converted.
  s.converted_width = smaller ? static_cast<int>(s.orientation.shown_width(width, height)) : 0;
  s.converted_height = smaller ? static_cast<int>(s.orientation.shown_height(width, height)) : 0;
}

bool VideoDecoder::decodes_on_to(std::int64_t from, std::int64_t target) const {
  if (from >= target) return false;
  // Decoding on also reaches a target just past the next keyframe (playback
  // crossing into the next group of pictures): a seek there would throw away
  // the pictures already in flight in the decoder's threads.
  const auto keyframe = state_->index->keyframe_at_or_before(target);
  return keyframe && from >= *keyframe - state_->forward_reach();
}
Rational VideoDecoder::time_base() const { return state_->time_base; }
Rational VideoDecoder::frame_rate() const { return state_->frame_rate; }
std::uint32_t VideoDecoder::width() const { return state_->width; }
std::uint32_t VideoDecoder::height() const { return state_->height; }
bool VideoDecoder::full_range() const { return state_->full_range; }
YuvMatrix VideoDecoder::matrix() const { return state_->matrix; }
FrameLayout VideoDecoder::native_layout() const { return state_->native_layout; }
HwAccel VideoDecoder::hw_accel() const { return state_->accel; }
const KeyframeIndex& VideoDecoder::keyframe_index() const { return *state_->index; }

}  // namespace tarvane::decoder::video
