/*
 * Opens a file's audio through FFmpeg and supplies what a decode loop needs around it: a decoder
 * context, a resampler to packed float, frame layout repair, a search for holes in the timestamps
 * and a policy for packets that fail. The opened input leads to the decoder, and the decoder's
 * layout, format and rate then configure the resampler, so they are made in that order. Failures
 * come back as DecoderError values that carry FFmpeg's own code where there is one.
 */
#include "ffmpeg_audio.hpp"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include "tarvane/av/ffmpeg_init.hpp"
#include "tarvane/probe/open_input.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::decoder::audio::detail {

DecoderError open_error(int av_error) { return DecoderError::open(av_error); }
DecoderError demux_error(int av_error) { return DecoderError::demux(av_error); }
DecoderError decode_error(int av_error) { return DecoderError::decode(av_error); }
DecoderError unsupported(std::string text) { return DecoderError::unsupported(std::move(text)); }

std::expected<AudioInput, DecoderError> open_audio_input(const std::filesystem::path& path,
                                                         int stream_index) {
  if (auto init = av::ensure_ffmpeg_initialised(); !init) return std::unexpected(open_error(init.error()));
  auto opened = probe::open_input(path);
  if (!opened) {
    const auto& e = opened.error();
    switch (e.kind) {
      case probe::OpenInputError::Kind::InvalidPath:
        return std::unexpected(unsupported("path is not valid UTF-8"));
      case probe::OpenInputError::Kind::InitFailed:
      case probe::OpenInputError::Kind::Open:
        return std::unexpected(open_error(e.av_error));
    }
    // Reached only for a kind the switch does not name. Without it control would go on to move an
    // input that was never opened.
    return std::unexpected(open_error(e.av_error));
  }
  AudioInput input;
  input.format = std::move(*opened);
  // The automatic choice reports failure as a negative code, so the range test below catches it
  // along with a bad explicit index. In a file with 3 streams, index 3 and the index of a video
  // stream both end in the same error. The range has to be tested before `streams[index]` is read.
  const int index = stream_index >= 0 ? stream_index
                                      : av_find_best_stream(input.format.get(), AVMEDIA_TYPE_AUDIO,
                                                            -1, -1, nullptr, 0);
  if (index < 0 || index >= static_cast<int>(input.format->nb_streams) ||
      input.format->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
    return std::unexpected(unsupported("no audio stream found"));
  }
  input.stream_index = index;
  input.stream = input.format->streams[index];
  // After an automatic choice the other streams stay as they were, so a caller can still read
  // companion streams from the same input.
  if (stream_index >= 0) {
    for (unsigned i = 0; i < input.format->nb_streams; ++i) {
      if (static_cast<int>(i) != index) input.format->streams[i]->discard = AVDISCARD_ALL;
    }
  }
  return input;
}

// With video at 0, mono audio at 1, 2 and 3 and `best` 1, the result is {2, 3}. One stereo track
// among them empties it, as does a lone audio stream.
std::vector<int> companion_mono_streams(const AVFormatContext& format, int best) {
  std::vector<int> audio;
  std::string language;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVStream& stream = *format.streams[i];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (stream.codecpar->ch_layout.nb_channels != 1) return {};
    // A missing tag or "und" conflicts with nothing: "eng", "und", "eng" passes, while "eng",
    // "fra" gives an empty list.
    if (const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "language", nullptr, 0);
        tag != nullptr && std::string_view(tag->value) != "und") {
      if (!language.empty() && language != tag->value) return {};
      language = tag->value;
    }
    audio.push_back(static_cast<int>(i));
  }
  if (audio.size() < 2) return {};
  std::erase(audio, best);
  return audio;
}

std::expected<CodecContextPtr, DecoderError> open_audio_decoder(const AVStream& stream) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) return std::unexpected(open_error(AVERROR_DECODER_NOT_FOUND));
  CodecContextPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx) return std::unexpected(open_error(AVERROR(ENOMEM)));
  if (int r = avcodec_parameters_to_context(ctx.get(), stream.codecpar); r < 0) {
    return std::unexpected(open_error(r));
  }
  // Codec parameters do not carry the unit of the packets' timestamps, so it is set separately,
  // before the decoder opens.
  ctx->pkt_timebase = stream.time_base;
  if (int r = avcodec_open2(ctx.get(), codec, nullptr); r < 0) return std::unexpected(open_error(r));
  // Tested after avcodec_open2 because a decoder may settle its rate and channels only while
  // opening. make_resampler takes both from this context.
  if (ctx->sample_rate <= 0) return std::unexpected(unsupported("audio stream reports zero sample rate"));
  if (ctx->ch_layout.nb_channels <= 0) return std::unexpected(unsupported("audio stream reports no channels"));
  // The count is saved first because uninit clears it. Two channels become stereo; a count for
  // which FFmpeg has no default layout keeps its unspecified order.
  if (ctx->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    const int channels = ctx->ch_layout.nb_channels;
    av_channel_layout_uninit(&ctx->ch_layout);
    av_channel_layout_default(&ctx->ch_layout, channels);
  }
  return ctx;
}

std::expected<SwrPtr, DecoderError> make_resampler(const AVStream& stream,
                                                   const AVCodecContext& decoder,
                                                   const AVChannelLayout& out_layout,
                                                   int out_rate) {
  SwrContext* raw = nullptr;
  // FFmpeg 5.1 takes the layouts through non-const pointers but only reads them.
  int r = swr_alloc_set_opts2(&raw, const_cast<AVChannelLayout*>(&out_layout), AV_SAMPLE_FMT_FLT, out_rate,
                              const_cast<AVChannelLayout*>(&decoder.ch_layout),
                              decoder.sample_fmt, decoder.sample_rate, 0, nullptr);
  // Ownership is taken before the result is tested, so each return below frees the context.
  SwrPtr swr(raw);
  if (r < 0 || !swr) return std::unexpected(decode_error(r < 0 ? r : AVERROR(ENOMEM)));
  const int in_channels = decoder.ch_layout.nb_channels;
  const int out_channels = out_layout.nb_channels;
  // The stream's own parameters are asked, since open_audio_decoder has usually replaced the
  // unspecified order in the decoder's context. Four channels into stereo give 8 equal
  // coefficients of 1/sqrt(2), about 0.707. The matrix has to be set before swr_init, which would
  // otherwise build its own from the guessed layout.
  if (stream.codecpar->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && in_channels > 2 &&
      out_channels > 0) {
    // Each channel at the level a mono sound has on each output channel.
    const std::vector<double> matrix(
        static_cast<std::size_t>(in_channels) * static_cast<std::size_t>(out_channels),
        1.0 / std::sqrt(static_cast<double>(out_channels)));
    if (r = swr_set_matrix(swr.get(), matrix.data(), in_channels); r < 0)
      return std::unexpected(decode_error(r));
  }
  if (r = swr_init(swr.get()); r < 0) return std::unexpected(decode_error(r));
  return swr;
}

// A frame with an unspecified order but another channel count than the decoder's is left alone,
// because the decoder's layout would not describe its samples.
void normalise_frame_layout(AVFrame& frame, const AVCodecContext& decoder) {
  if (frame.ch_layout.nb_channels == 0 ||
      (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC &&
       frame.ch_layout.nb_channels == decoder.ch_layout.nb_channels)) {
    av_channel_layout_uninit(&frame.ch_layout);
    av_channel_layout_copy(&frame.ch_layout, &decoder.ch_layout);
  }
}

std::int64_t scale_clamped(std::int64_t value, std::int64_t mul, std::int64_t div) {
  // A zero or negative divisor counts as 1, so the result is then the plain product, still
  // saturated.
  if (div <= 0) div = 1;
  const __int128 v = static_cast<__int128>(value) * static_cast<__int128>(mul) / div;
  if (v < static_cast<__int128>(std::numeric_limits<std::int64_t>::min())) {
    return std::numeric_limits<std::int64_t>::min();
  }
  if (v > static_cast<__int128>(std::numeric_limits<std::int64_t>::max())) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(v);
}

// Halves round away from zero on both sides: at 44100 Hz with a 1/1000 time base, timestamp 5 is
// sample 220.5 and gives 221, and -5 gives -221. The lower bounds of 1 keep the division defined
// for a default-constructed object, whose rate is 0.
__int128 TimestampHoles::sample_at(std::int64_t ts) const {
  const __int128 scale = std::max<__int128>(static_cast<__int128>(time_base_.num) * rate_, 1);
  const __int128 den = std::max(time_base_.den, 1);
  return (static_cast<__int128>(ts) * scale * 2 + (ts < 0 ? -den : den)) / (2 * den);
}

std::int64_t TimestampHoles::seen_before(const AVFrame& frame) const {
  constexpr std::int64_t kLongestSeconds = 10;
  if (!end_) return 0;
  const std::int64_t ts = frame_timestamp(frame);
  const __int128 hole = ts == AV_NOPTS_VALUE ? 0 : sample_at(ts) - *end_;
  // At 48000 Hz a gap of 480 samples is ignored and one of 481 up to 480000 is a hole. A frame
  // that overlaps the sound before it gives a negative gap and so no silence.
  return hole > rate_ / 100 && hole <= static_cast<__int128>(rate_) * kLongestSeconds
             ? static_cast<std::int64_t>(hole)
             : 0;
}

// `end_` must not include `frame` yet, which is why pass asks this before it counts. With the end
// at 10000, a hole of 1000 and a frame of 1024 samples, the next frame is due at 12024 with the
// hole and at 11024 without it. A stamp above the midpoint 11524 confirms the hole; the midpoint
// itself does not.
bool TimestampHoles::kept_after(const AVFrame& frame, std::int64_t hole,
                                const AVFrame* next) const {
  if (!end_ || next == nullptr) return true;
  const std::int64_t ts = frame_timestamp(*next);
  if (ts == AV_NOPTS_VALUE) return true;
  const __int128 end_after_hole = *end_ + hole + frame.nb_samples;
  return 2 * (sample_at(ts) - end_after_hole) > -static_cast<__int128>(hole);
}

// When both fields are unset the result is AV_NOPTS_VALUE, which callers have to test before
// passing it to sample_at.
std::int64_t frame_timestamp(const AVFrame& frame) {
  return frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
}

// Any code except out of memory is recorded as damage, so AVERROR(EAGAIN) and AVERROR_EOF, the
// normal flow of a decode loop, have to be handled before this is called. A zero `first_error_`
// means nothing was skipped yet, which limits the warning to one per object.
bool DamagedPackets::skip(int av_error) {
  if (av_error == AVERROR(ENOMEM)) return false;
  if (first_error_ == 0) {
    first_error_ = av_error;
    support::logger(log_target_)
        ->warn("skipping audio packets that fail to decode path={} error={}", path_.string(),
               av_error_text(av_error));
  }
  return true;
}

// A stream in which no packet failed gives no error here either, even if it held no frames.
std::optional<DecoderError> DamagedPackets::nothing_decoded() const {
  if (first_error_ == 0 || decoded_) return std::nullopt;
  return decode_error(first_error_);
}

std::string av_error_text(int av_error) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  // For a code it does not know av_strerror still writes a generic text, so its return value is
  // not needed.
  av_strerror(av_error, buf, sizeof buf);
  return buf;
}

}  // namespace tarvane::decoder::audio::detail
