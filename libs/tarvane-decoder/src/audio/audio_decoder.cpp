#include "tarvane/decoder/audio/audio_decoder.hpp"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "ffmpeg_audio.hpp"
#include "tarvane/av/ffmpeg_init.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::decoder::audio {

using namespace detail;

namespace {

constexpr const char* kLogTarget = "tarvane_decoder::audio::playback";
// Forward jumps shorter than this decode and drop instead of seeking.
constexpr std::int64_t kShortSkipFrames = 48'001;
// Room for what the resampler still holds at the end of the stream.
constexpr int kFlushFrames = 4096;

// The stream timestamp of output frame 0, in the audio stream's time base.
// Timeline ticks count from the first picture of a file's video (its video
// stream's start time; MPEG-TS and others start well above 0), so audio
// counts from the same instant and stays in sync with it. A file without a
// video counts from timestamp 0, as its decoded timestamps do.
std::int64_t origin_timestamp(AVFormatContext& format, const AVStream& audio) {
  const int video = av_find_best_stream(&format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) return 0;
  const AVStream& stream = *format.streams[video];
  if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 ||
      stream.start_time == AV_NOPTS_VALUE) {
    return 0;
  }
  return av_rescale_q(stream.start_time, stream.time_base, audio.time_base);
}

// Positions come from file timestamps and may sit at either end of the
// 64-bit range, so differences and sums saturate instead of overflowing.
std::int64_t saturate(__int128 v) {
  return static_cast<std::int64_t>(std::clamp<__int128>(v, INT64_MIN, INT64_MAX));
}

}  // namespace

struct AudioDecoder::State {
  AudioInput input;
  CodecContextPtr decoder;
  SwrPtr resampler;
  FramePtr frame;
  FramePtr converted;
  PacketPtr packet;
  AVRational time_base{0, 1};
  AVChannelLayout stereo{};
  std::uint32_t output_rate = 0;
  std::filesystem::path path;
  DamagedPackets damaged{kLogTarget, {}};

  std::vector<float> pending;
  std::size_t read_offset = 0;  // in floats
  // Output frames counted from the stream's timestamp 0; the public position
  // is this less `origin` (see origin_timestamp).
  std::optional<std::int64_t> position;
  std::int64_t origin = 0;
  // The stream timestamp of the next decoded frame when its own is not to be
  // trusted (after a byte seek, or a frame dropped whole before the grid).
  std::optional<std::int64_t> next_timestamp;
  TimestampHoles holes;

  bool input_ended = false;
  bool resampler_flushed = false;
  bool is_mp3 = false;
  bool mp3_index_attempted = false;
  std::optional<Mp3SeekIndex> mp3_index;

  ~State() { av_channel_layout_uninit(&stereo); }

  std::size_t pending_frames() const { return (pending.size() - read_offset) / 2; }

  enum class Fill { More, End };

  std::expected<void, DecoderError> append_converted(const AVFrame* in, int room) {
    av_frame_unref(converted.get());
    converted->format = AV_SAMPLE_FMT_FLT;
    converted->sample_rate = static_cast<int>(output_rate);
    if (int r = av_channel_layout_copy(&converted->ch_layout, &stereo); r < 0) {
      return std::unexpected(decode_error(r));
    }
    if (room > 0) {
      converted->nb_samples = room;
      if (int r = av_frame_get_buffer(converted.get(), 0); r < 0) return std::unexpected(decode_error(r));
    }
    if (int r = swr_convert_frame(resampler.get(), converted.get(), in); r < 0) {
      return std::unexpected(decode_error(r));
    }
    const auto floats = static_cast<std::size_t>(std::max(converted->nb_samples, 0)) * 2;
    if (floats > 0) {
      const auto* data = reinterpret_cast<const float*>(converted->data[0]);
      pending.insert(pending.end(), data, data + floats);
    }
    return {};
  }

  std::expected<Fill, DecoderError> flush_resampler() {
    if (auto failed = damaged.nothing_decoded()) return std::unexpected(*failed);
    if (resampler_flushed) return Fill::End;
    resampler_flushed = true;
    const std::size_t before = pending.size();
    if (auto r = append_converted(nullptr, kFlushFrames); !r) return std::unexpected(r.error());
    return pending.size() > before ? Fill::More : Fill::End;
  }

  // The first frame after a fresh resampler: drops its samples up to the
  // first one whose instant is also an output frame's (every
  // rate / gcd(rate, output rate) samples from timestamp 0), so the output
  // lies on the same grid wherever decoding started and a seek reads the
  // very frames that reading through gives. False when the whole frame lies
  // before that sample. A timestamp before 0 (codec priming that the
  // demuxer no longer marks for skipping after a seek) stays negative, so
  // skipping forward drops it instead of counting it as frame 0.
  bool start_on_grid() {
    std::int64_t ts = next_timestamp.value_or(frame_timestamp(*frame));
    if (ts == AV_NOPTS_VALUE) ts = 0;
    next_timestamp.reset();
    const std::int64_t rate = decoder->sample_rate;
    const std::int64_t step = rate / std::gcd(rate, static_cast<std::int64_t>(output_rate));
    // The first sample's index, to the nearest, and the first on the grid.
    const __int128 scale = std::max<__int128>(static_cast<__int128>(time_base.num) * rate, 1);
    const __int128 den = std::max(time_base.den, 1);
    const __int128 first = holes.sample_at(ts);
    __int128 aligned = first / step * step;
    if (aligned < first) aligned += step;
    const __int128 drop = aligned - first;
    if (drop >= frame->nb_samples) {
      // The next frame follows on from this one.
      next_timestamp =
          saturate(static_cast<__int128>(ts) + (frame->nb_samples * den + scale - 1) / scale);
      return false;
    }
    if (drop > 0) {
      const int bytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format));
      const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format)) != 0;
      const int channels = frame->ch_layout.nb_channels;
      const auto offset = static_cast<std::ptrdiff_t>(drop) * bytes * (planar ? 1 : channels);
      for (int p = 0; p < (planar ? channels : 1); ++p) frame->extended_data[p] += offset;
      if (frame->extended_data != frame->data) {
        for (int p = 0; p < std::min(planar ? channels : 1, AV_NUM_DATA_POINTERS); ++p)
          frame->data[p] += offset;
      }
      frame->nb_samples -= static_cast<int>(drop);
    }
    position = saturate(aligned * output_rate / rate);
    holes.ends_at(aligned + frame->nb_samples);
    return true;
  }

  // `decoded` after `hole` samples of silence in its form.
  std::expected<void, DecoderError> append_after_silence(const AVFrame& decoded,
                                                         std::int64_t hole) {
    if (hole > 0) {
      FramePtr silence(av_frame_alloc());
      if (!silence) return std::unexpected(decode_error(AVERROR(ENOMEM)));
      silence->format = decoded.format;
      silence->sample_rate = decoded.sample_rate;
      silence->nb_samples = static_cast<int>(hole);
      if (int r = av_channel_layout_copy(&silence->ch_layout, &decoded.ch_layout); r < 0)
        return std::unexpected(decode_error(r));
      if (int r = av_frame_get_buffer(silence.get(), 0); r < 0)
        return std::unexpected(decode_error(r));
      av_samples_set_silence(silence->extended_data, 0, silence->nb_samples,
                             silence->ch_layout.nb_channels,
                             static_cast<AVSampleFormat>(silence->format));
      if (auto appended = append_converted(silence.get(), 0); !appended) return appended;
    }
    return append_converted(&decoded, 0);
  }

  // The decoded frame (null at the end) after the silence of a hole before
  // it in the sound's timestamps (TimestampHoles). Raw MP3 is read as it
  // comes: its timestamps are counted from its frames, and after a seek by
  // bytes they are guesses.
  std::expected<void, DecoderError> append_after_hole(AVFrame* decoded) {
    if (is_mp3)
      return decoded != nullptr ? append_converted(decoded, 0)
                                : std::expected<void, DecoderError>{};
    return holes.pass(decoded, [this](const AVFrame& f, std::int64_t hole) {
      return append_after_silence(f, hole);
    });
  }

  std::expected<Fill, DecoderError> fill() {
    if (read_offset >= pending.size()) {
      pending.clear();
      read_offset = 0;
    }
    for (;;) {
      int r = avcodec_receive_frame(decoder.get(), frame.get());
      if (r >= 0) {
        damaged.frame_decoded();
        normalise_frame_layout(*frame, *decoder);
        std::expected<void, DecoderError> appended;
        if (position) {
          appended = append_after_hole(frame.get());
        } else if (start_on_grid()) {
          appended = append_converted(frame.get(), 0);
        } else {
          av_frame_unref(frame.get());
          continue;
        }
        av_frame_unref(frame.get());
        if (!appended) return std::unexpected(appended.error());
        return Fill::More;
      }
      if (r == AVERROR_EOF || (r == AVERROR(EAGAIN) && input_ended)) {
        // The frame still held for a hole before it goes first.
        const std::size_t before = pending.size();
        if (auto last = append_after_hole(nullptr); !last) return std::unexpected(last.error());
        if (pending.size() > before) return Fill::More;
        return flush_resampler();
      }
      if (r != AVERROR(EAGAIN)) {
        if (!damaged.skip(r)) return std::unexpected(decode_error(r));
        // Draining after the end takes the decoder's next frame; otherwise
        // the next packet follows the damaged one.
        if (input_ended) continue;
      }
      if (auto fed = feed_packet(); !fed) return std::unexpected(fed.error());
    }
  }

  std::expected<void, DecoderError> feed_packet() {
    for (;;) {
      int r = av_read_frame(input.format.get(), packet.get());
      if (r == AVERROR_EOF) {
        input_ended = true;
        if (int s = avcodec_send_packet(decoder.get(), nullptr); s < 0 && s != AVERROR_EOF) {
          return std::unexpected(decode_error(s));
        }
        return {};
      }
      if (r < 0) return std::unexpected(demux_error(r));
      if (packet->stream_index != input.stream_index) {
        av_packet_unref(packet.get());
        continue;
      }
      int s = avcodec_send_packet(decoder.get(), packet.get());
      av_packet_unref(packet.get());
      if (s < 0) {
        if (!damaged.skip(s)) return std::unexpected(decode_error(s));
        continue;
      }
      return {};
    }
  }

  // Back to a clean decoding state after a demuxer seek.
  std::expected<void, DecoderError> reset_after_seek() {
    avcodec_flush_buffers(decoder.get());
    auto fresh = make_resampler(*input.stream, *decoder, stereo, static_cast<int>(output_rate));
    if (!fresh) return std::unexpected(fresh.error());
    resampler = std::move(*fresh);
    resampler_flushed = false;
    input_ended = false;
    pending.clear();
    read_offset = 0;
    position.reset();
    next_timestamp.reset();
    holes.forget();
    return {};
  }

  std::expected<void, DecoderError> skip_to(std::int64_t target) {
    while (!position || *position < target) {
      if (position) {
        const auto drop = static_cast<std::size_t>(std::min<__int128>(
            static_cast<__int128>(pending_frames()), static_cast<__int128>(target) - *position));
        read_offset += drop * 2;
        *position = saturate(static_cast<__int128>(*position) + static_cast<__int128>(drop));
        if (*position >= target) break;
      }
      auto filled = fill();
      if (!filled) return std::unexpected(filled.error());
      if (*filled == Fill::End) break;
    }
    return {};
  }

  // Seeks by byte offset through the MP3 index; false when that is not possible.
  std::expected<bool, DecoderError> mp3_byte_seek(std::int64_t target) {
    if (!mp3_index_attempted) {
      mp3_index_attempted = true;
      auto built = build_mp3_index(path);
      if (built) {
        mp3_index = std::move(*built);
      } else {
        support::logger(kLogTarget)
            ->debug("mp3 seek index unavailable; using pts seek error={}", built.error().message());
      }
    }
    if (!mp3_index || mp3_index->entries.empty() || time_base.num <= 0 || time_base.den <= 0) return false;

    const std::int64_t tb_num = time_base.num;
    const std::int64_t tb_den = time_base.den;
    const __int128 ts128 = static_cast<__int128>(target) * tb_den / (static_cast<__int128>(tb_num) * output_rate);
    std::int64_t ts = static_cast<std::int64_t>(std::min<__int128>(ts128, INT64_MAX));
    const std::int64_t back = std::max<std::int64_t>(1, tb_den / (4 * tb_num));
    ts = std::max<std::int64_t>(0, ts - back);

    const auto& entries = mp3_index->entries;
    auto it = std::upper_bound(entries.begin(), entries.end(), ts,
                               [](std::int64_t t, const Mp3SeekIndex::Entry& e) { return t < e.pts; });
    const Mp3SeekIndex::Entry& entry = it == entries.begin() ? entries.front() : *std::prev(it);

    if (int r = av_seek_frame(input.format.get(), input.stream_index, entry.byte, AVSEEK_FLAG_BYTE); r < 0) {
      support::logger(kLogTarget)->debug("mp3 byte seek rejected; using pts seek byte={}", entry.byte);
      return false;
    }
    if (auto reset = reset_after_seek(); !reset) return std::unexpected(reset.error());
    next_timestamp = entry.pts;
    if (auto skipped = skip_to(target); !skipped) return std::unexpected(skipped.error());
    return true;
  }
};

AudioDecoder::AudioDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
AudioDecoder::AudioDecoder(AudioDecoder&&) noexcept = default;
AudioDecoder& AudioDecoder::operator=(AudioDecoder&&) noexcept = default;
AudioDecoder::~AudioDecoder() = default;

std::expected<AudioDecoder, DecoderError> AudioDecoder::open(const std::filesystem::path& path,
                                                             std::uint32_t output_rate) {
  return open_with(path, output_rate, nullptr);
}

std::expected<AudioDecoder, DecoderError> AudioDecoder::open_with(const std::filesystem::path& path,
                                                                  std::uint32_t output_rate,
                                                                  AudioDecoder* previous) {
  std::vector<AudioDecoder> previous_companions;
  std::unique_ptr<State> previous_state;
  if (previous != nullptr) {
    previous_companions = std::move(previous->companions_);
    previous_state = std::move(previous->state_);
  }
  auto opened = open_stream(path, output_rate, std::move(previous_state), -1);
  if (!opened) return opened;
  for (const int index :
       companion_mono_streams(*opened->state_->input.format, opened->state_->input.stream_index)) {
    std::unique_ptr<State> reused;
    for (AudioDecoder& old : previous_companions) {
      if (old.state_ && old.state_->input.stream_index == index) reused = std::move(old.state_);
    }
    auto companion = open_stream(path, output_rate, std::move(reused), index);
    if (!companion) return std::unexpected(companion.error());
    opened->companions_.push_back(std::move(*companion));
  }
  return opened;
}

std::expected<AudioDecoder, DecoderError> AudioDecoder::open_after(AudioDecoder previous,
                                                                   const std::filesystem::path& path,
                                                                   std::uint32_t output_rate) {
  return open_with(path, output_rate, &previous);
}

std::expected<AudioDecoder, DecoderError> AudioDecoder::open_stream(
    const std::filesystem::path& path, std::uint32_t output_rate, std::unique_ptr<State> previous,
    int stream_index) {
  if (auto init = av::ensure_ffmpeg_initialised(); !init) return std::unexpected(open_error(init.error()));
  if (output_rate == 0) return std::unexpected(unsupported("zero output sample rate"));
  // Rates beyond what FFmpeg takes as an int are no sample rate at all.
  if (output_rate > 768'000) return std::unexpected(unsupported("output sample rate out of range"));

  auto state = std::make_unique<State>();
  if (previous && previous->input.format && previous->path == path &&
      (stream_index < 0 || previous->input.stream_index == stream_index)) {
    // Only the demuxer goes on; the next seek, the first, goes through it.
    state->input = std::move(previous->input);
    state->mp3_index_attempted = previous->mp3_index_attempted;
    state->mp3_index = std::move(previous->mp3_index);
  } else {
    previous.reset();
    auto input = open_audio_input(path, stream_index);
    if (!input) return std::unexpected(input.error());
    state->input = std::move(*input);
  }
  previous.reset();
  state->is_mp3 = state->input.stream->codecpar->codec_id == AV_CODEC_ID_MP3;
  state->time_base = state->input.stream->time_base;
  state->origin = scale_clamped(origin_timestamp(*state->input.format, *state->input.stream),
                                static_cast<std::int64_t>(state->time_base.num) * output_rate,
                                std::max(state->time_base.den, 1));

  auto decoder = open_audio_decoder(*state->input.stream);
  if (!decoder) return std::unexpected(decoder.error());
  state->decoder = std::move(*decoder);
  state->holes = TimestampHoles(state->time_base, state->decoder->sample_rate);

  av_channel_layout_from_mask(&state->stereo, AV_CH_LAYOUT_STEREO);
  state->output_rate = output_rate;
  auto resampler = make_resampler(*state->input.stream, *state->decoder, state->stereo,
                                  static_cast<int>(output_rate));
  if (!resampler) return std::unexpected(resampler.error());
  state->resampler = std::move(*resampler);

  state->frame.reset(av_frame_alloc());
  state->converted.reset(av_frame_alloc());
  state->packet.reset(av_packet_alloc());
  if (!state->frame || !state->converted || !state->packet) {
    return std::unexpected(open_error(AVERROR(ENOMEM)));
  }
  state->path = path;
  state->damaged = DamagedPackets(kLogTarget, path);
  return AudioDecoder(std::move(state));
}

std::expected<std::size_t, DecoderError> AudioDecoder::read(std::span<float> buffer) {
  auto got = read_own(buffer);
  if (!got || *got == 0 || companions_.empty()) return got;
  const std::size_t frames = *got;
  companion_frames_.resize(frames * 2);
  for (AudioDecoder& companion : companions_) {
    // As many frames as this stream gave, or as many as the companion has.
    std::size_t have = 0;
    while (have < frames) {
      auto more = companion.read_own(
          std::span<float>(companion_frames_).subspan(have * 2, (frames - have) * 2));
      if (!more) return std::unexpected(more.error());
      if (*more == 0) break;
      have += *more;
    }
    for (std::size_t i = 0; i < have * 2; ++i) buffer[i] += companion_frames_[i];
  }
  return frames;
}

std::expected<std::size_t, DecoderError> AudioDecoder::read_own(std::span<float> buffer) {
  State& s = *state_;
  const std::size_t wanted = buffer.size() / 2;
  std::size_t written = 0;
  while (written < wanted) {
    while (s.pending_frames() < 1) {
      auto filled = s.fill();
      if (!filled) return std::unexpected(filled.error());
      if (*filled == State::Fill::End) return written;
    }
    const std::size_t take = std::min(s.pending_frames(), wanted - written);
    std::memcpy(buffer.data() + written * 2, s.pending.data() + s.read_offset, take * 2 * sizeof(float));
    s.read_offset += take * 2;
    written += take;
    if (s.position) *s.position = saturate(static_cast<__int128>(*s.position) + static_cast<__int128>(take));
  }
  return written;
}

std::expected<void, DecoderError> AudioDecoder::seek(std::int64_t target) {
  for (AudioDecoder& companion : companions_) {
    if (auto done = companion.seek(target); !done) return done;
  }
  State& s = *state_;
  target = saturate(static_cast<__int128>(std::max<std::int64_t>(target, 0)) + s.origin);
  if (s.position) {
    if (*s.position == target) return {};
    if (*s.position < target && static_cast<__int128>(target) - *s.position < kShortSkipFrames) {
      return s.skip_to(target);
    }
  }
  if (s.is_mp3) {
    auto done = s.mp3_byte_seek(target);
    if (!done) return std::unexpected(done.error());
    if (*done) return {};
  }

  // 0.2 s early so skipping forward lands exactly. Near the start the point
  // may lie before 0: codecs with priming (AAC) then still get the packet
  // before the first audible one, without which the first frame decodes
  // wrong. The point is the audio stream's own: a seek of the file's default
  // stream (its video) puts the audio at the time of the picture found,
  // after that packet. A demuxer that refuses a negative point is asked for
  // 0, and one that cannot seek the stream, the file.
  const AVRational base = s.input.stream->time_base;
  const __int128 early = static_cast<__int128>(target) - s.output_rate / 5;
  const __int128 per = static_cast<__int128>(s.output_rate) * std::max(base.num, 1);
  const __int128 scaled = early * base.den;
  const std::int64_t ts = saturate(scaled >= 0 ? scaled / per : -((-scaled + per - 1) / per));
  const int stream = s.input.stream_index;
  int r = avformat_seek_file(s.input.format.get(), stream, INT64_MIN, ts, ts, 0);
  if (r < 0 && ts < 0) r = avformat_seek_file(s.input.format.get(), stream, INT64_MIN, 0, 0, 0);
  const __int128 us128 = static_cast<__int128>(target) * 1'000'000 / s.output_rate - 200'000;
  const std::int64_t us = static_cast<std::int64_t>(std::min<__int128>(us128, INT64_MAX));
  if (r < 0) {
    const std::int64_t at = std::max<std::int64_t>(us, 0);
    r = avformat_seek_file(s.input.format.get(), -1, INT64_MIN, at, at, 0);
  }
  if (r < 0) {
    support::logger(kLogTarget)
        ->debug("audio seek failed; decoding from current position target={} us={}", target, us);
  }
  if (auto reset = s.reset_after_seek(); !reset) return std::unexpected(reset.error());
  return s.skip_to(target);
}

std::optional<std::int64_t> AudioDecoder::position() const {
  if (!state_->position) return std::nullopt;
  return saturate(static_cast<__int128>(*state_->position) - state_->origin);
}

std::uint32_t AudioDecoder::output_rate() const { return state_->output_rate; }

const std::filesystem::path& AudioDecoder::path() const { return state_->path; }

}  // namespace tarvane::decoder::audio
