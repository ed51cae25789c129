#pragma once
// Private FFmpeg plumbing shared by the audio decoder, the MP3 index and the
// waveform decoder: opening a file's best audio stream, its decoder, and a
// resampler to packed float at a chosen layout and rate.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/av/av_ptr.hpp"

namespace tarvane::decoder::audio::detail {

using av::CodecContextPtr;
using av::FormatContextPtr;
using av::FramePtr;
using av::PacketPtr;

struct SwrDeleter {
  void operator()(SwrContext* ctx) const noexcept { swr_free(&ctx); }
};
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;

// Error constructors, so the mapping to the shared error type sits in one place.
DecoderError open_error(int av_error);
DecoderError demux_error(int av_error);
DecoderError decode_error(int av_error);
DecoderError unsupported(std::string text);

// An opened input with its best audio stream chosen.
struct AudioInput {
  FormatContextPtr format;
  int stream_index = -1;
  AVStream* stream = nullptr;  // owned by `format`
};

// Initialisation check, UTF-8 check, local-file open and the best audio stream
// ("no audio stream found" when there is none), or the stream `stream_index`
// when it is given; the demuxer then reads no other stream.
[[nodiscard]] std::expected<AudioInput, DecoderError> open_audio_input(
    const std::filesystem::path& path, int stream_index = -1);

// The audio streams to be heard with the best one, `best`: when the file has
// several audio streams and every one is mono, naming no two languages (a
// camera's microphones, one to a stream), all but `best`; else none.
[[nodiscard]] std::vector<int> companion_mono_streams(const AVFormatContext& format, int best);

// A decoder context for the stream, opened ("audio stream reports zero sample
// rate" when the decoder reports none). Its channel layout is normalised to a
// native-order layout when the container left the order unspecified.
[[nodiscard]] std::expected<CodecContextPtr, DecoderError> open_audio_decoder(const AVStream& stream);

// Resampler from the decoder's format, layout and rate to packed float with
// `out_layout` at `out_rate`. Channels of a known layout are mixed down as
// FFmpeg mixes them (a film's 5.1 to stereo, its LFE left out). More than two
// channels of an unspecified order in the stream (a field recorder's or a
// camera's microphones, one to a channel) are each a sound of their own: every
// one goes into every output channel alike, as a mono sound is spread, so none
// is lost to a speaker layout they were never meant for.
[[nodiscard]] std::expected<SwrPtr, DecoderError> make_resampler(const AVStream& stream,
                                                                 const AVCodecContext& decoder,
                                                                 const AVChannelLayout& out_layout,
                                                                 int out_rate);

// Gives a decoded frame the channel layout the resampler was configured with
// when the frame carries none, or one with an unspecified order.
void normalise_frame_layout(AVFrame& frame, const AVCodecContext& decoder);

// `value` x `mul` / `div` in 128-bit arithmetic, truncated toward zero and
// saturated to the signed 64-bit range (negative results are kept).
[[nodiscard]] std::int64_t scale_clamped(std::int64_t value, std::int64_t mul, std::int64_t div);

// The holes in a stream's sound that its frames' timestamps show: a frame
// stamped past the end of the sound before it (a recorder that dropped
// packets, a file joined from pieces, a packet that failed to decode) follows
// a hole, heard as silence so that the sound after it plays at its
// timestamps, where a seek finds it and where the pictures beside it are.
// A hole of a hundredth of a second or less (timestamps counted in
// milliseconds are off by half of one) or of more than ten seconds (a broken
// clock, not missing sound) is none. Nor is one that the next frame does not
// keep to: Ogg Vorbis stamps the frame where its blocks change size by the
// packets' nominal lengths, up to 448 samples past where it lies, and the
// frame after it where that one lies.
class TimestampHoles {
 public:
  TimestampHoles() = default;
  TimestampHoles(AVRational time_base, int sample_rate)
      : time_base_(time_base), rate_(sample_rate), held_(av_frame_alloc()) {}

  // The stream's sample at timestamp `ts`, to the nearest.
  [[nodiscard]] __int128 sample_at(std::int64_t ts) const;
  // The sound counted so far ends at sample `end`: the place of the first frame kept.
  void ends_at(__int128 end) { end_ = end; }
  void forget() {
    end_.reset();
    if (held_) av_frame_unref(held_.get());
    held_hole_ = 0;
  }
  // Hands on the frame held before `frame`, then `frame` (moved from; null at
  // the end of the stream), each to `use(const AVFrame&, std::int64_t
  // silence)` with the samples of silence that go before it; each is counted
  // after them. A frame stamped past the end of the sound before it is held
  // until the next one shows whether the hole is one. No silence before the
  // first place is known or for a frame without a time.
  template <typename Use>
  std::expected<void, DecoderError> pass(AVFrame* frame, Use&& use) {
    if (held_hole_ > 0) {
      const std::int64_t hole = kept_after(*held_, held_hole_, frame) ? held_hole_ : 0;
      held_hole_ = 0;
      count(*held_, hole);
      auto used = use(static_cast<const AVFrame&>(*held_), hole);
      av_frame_unref(held_.get());
      if (!used) return used;
    }
    if (frame == nullptr) return {};
    if (const std::int64_t hole = seen_before(*frame); hole > 0 && held_) {
      av_frame_move_ref(held_.get(), frame);
      held_hole_ = hole;
      return {};
    }
    count(*frame, 0);
    return use(static_cast<const AVFrame&>(*frame), std::int64_t{0});
  }

 private:
  // The hole before `frame` as its own timestamp shows it.
  [[nodiscard]] std::int64_t seen_before(const AVFrame& frame) const;
  // Whether `next`, the frame after `frame` (null at the end), keeps to the
  // `hole` seen before `frame`: it is stamped nearer to the end of `frame`
  // after the hole than to its end without it.
  [[nodiscard]] bool kept_after(const AVFrame& frame, std::int64_t hole, const AVFrame* next) const;
  void count(const AVFrame& frame, std::int64_t silence) {
    if (end_) *end_ += silence + frame.nb_samples;
  }

  AVRational time_base_{0, 1};
  int rate_ = 0;
  std::optional<__int128> end_;
  FramePtr held_;
  std::int64_t held_hole_ = 0;  // above 0 while a frame is held
};

// A decoded frame's timestamp, its best guess first; AV_NOPTS_VALUE for none.
[[nodiscard]] std::int64_t frame_timestamp(const AVFrame& frame);

// Packets that fail to decode, as one damaged packet in a long file gives:
// each is skipped and decoding goes on, as players do; the first one of a
// decoder is logged as a warning. A file fails only when nothing decodes.
class DamagedPackets {
 public:
  DamagedPackets(const char* log_target, std::filesystem::path path)
      : log_target_(log_target), path_(std::move(path)) {}

  // True when `av_error`, from avcodec_send_packet or avcodec_receive_frame,
  // is a damaged packet to skip; false for an error that ends decoding (out of
  // memory).
  [[nodiscard]] bool skip(int av_error);
  void frame_decoded() { decoded_ = true; }
  // At the end of the stream: the first skipped packet's error when packets
  // were skipped and no frame decoded at all.
  [[nodiscard]] std::optional<DecoderError> nothing_decoded() const;

 private:
  const char* log_target_;
  std::filesystem::path path_;
  int first_error_ = 0;
  bool decoded_ = false;
};

// Text of an FFmpeg error code, for log fields.
[[nodiscard]] std::string av_error_text(int av_error);

}  // namespace tarvane::decoder::audio::detail
