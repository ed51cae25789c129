/*
 * Turns the audio of a media file into peaks, the loudest absolute sample of each block, for
 * drawing a waveform. Packets are decoded, converted to mono float and fed to one accumulator per
 * stream, with timestamp holes fed as zeros. Companion streams are decoded in further full passes
 * and merged block by block. Both public entry points choose a block size, decode the whole file,
 * then reduce the peaks when the caller wants a fixed or limited number. A stop request or a
 * decoding failure ends the work with an error, not a partial waveform.
 */
#include "tarvane/decoder/audio/waveform.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ffmpeg_audio.hpp"

namespace tarvane::decoder::audio {

using namespace detail;

namespace {

// Running block peak over a stream of mono samples.
class PeakAccumulator {
 public:
  explicit PeakAccumulator(std::uint64_t block) : block_(block) {}

  // False once the track would hold more than kMaxWaveformPeaks peaks.
  bool feed(const float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      // fmax/fmin ignore a NaN operand, as IEEE maxNum/minNum do.
      peak_ = std::fmax(peak_, std::fmin(std::fabs(samples[i]), 1.0f));
      // The count carries over between calls, so a block may span several decoded frames or a
      // frame and the silence before it.
      if (++filled_ == block_) {
        if (peaks_.size() >= kMaxWaveformPeaks) return false;
        peaks_.push_back(peak_);
        peak_ = 0.0f;
        filled_ = 0;
      }
    }
    return true;
  }

  // The unfinished last block gets a peak of its own: 2500 samples in blocks of 1024 give three
  // peaks, the last from 452 samples. With no samples the result is empty, which the public
  // callers report as an error. The peaks are moved out, so this is called once, at the end.
  std::vector<float> finish() {
    if (filled_ > 0) peaks_.push_back(peak_);
    filled_ = 0;
    peak_ = 0.0f;
    return std::move(peaks_);
  }

 private:
  std::uint64_t block_;
  std::uint64_t filled_ = 0;
  float peak_ = 0.0f;
  std::vector<float> peaks_;
};

// Converts one frame to mono float and feeds the result to `acc`. A null `in` flushes the
// resampler. With `room` 0 swr_convert_frame sizes and allocates the output itself; a flush passes
// a positive `room` to set the size of each piece.
std::expected<void, DecoderError> convert_into(SwrContext* swr, AVFrame* out, const AVFrame* in,
                                               const AVChannelLayout& mono, int rate, int room,
                                               PeakAccumulator& acc, int* produced) {
  // `out` is reused for each conversion, so the previous buffer must go before the format is set
  // again.
  av_frame_unref(out);
  out->format = AV_SAMPLE_FMT_FLT;
  out->sample_rate = rate;
  if (int r = av_channel_layout_copy(&out->ch_layout, &mono); r < 0) return std::unexpected(decode_error(r));
  if (room > 0) {
    out->nb_samples = room;
    if (int r = av_frame_get_buffer(out, 0); r < 0) return std::unexpected(decode_error(r));
  }
  if (int r = swr_convert_frame(swr, out, in); r < 0) return std::unexpected(decode_error(r));
  // After the conversion nb_samples is the count really written, which may be less than `room`.
  const int n = std::max(out->nb_samples, 0);
  if (!acc.feed(reinterpret_cast<const float*>(out->data[0]), static_cast<std::size_t>(n))) {
    return std::unexpected(unsupported(fmt::format("waveform too dense: more than {} peaks", kMaxWaveformPeaks)));
  }
  if (produced) *produced = n;
  return {};
}

// The peaks of the stream `stream_index` (the best one when negative); the
// file's companion mono streams into `companions` when it is given.
std::expected<PeakTrack, DecoderError> stream_peaks(const std::filesystem::path& path,
                                                    int stream_index,
                                                    const BlockSizeRule& block_size,
                                                    const std::stop_token& stop,
                                                    std::vector<int>* companions) {
  auto input = open_audio_input(path, stream_index);
  if (!input) return std::unexpected(input.error());
  if (companions != nullptr)
    *companions = companion_mono_streams(*input->format, input->stream_index);
  auto decoder = open_audio_decoder(*input->stream);
  if (!decoder) return std::unexpected(decoder.error());
  AVCodecContext& dec = **decoder;

  AVChannelLayout mono{};
  av_channel_layout_from_mask(&mono, AV_CH_FRONT_CENTER);
  // The output keeps the decoder's sample rate, so blocks and holes are counted in samples of the
  // source.
  auto swr = make_resampler(*input->stream, dec, mono, dec.sample_rate);
  if (!swr) return std::unexpected(swr.error());

  PeakTrack track;
  track.sample_rate = static_cast<std::uint32_t>(dec.sample_rate);
  // The block is at least 1, since the accumulator's count is raised before it is compared and
  // would not meet 0. Without a rule each sample becomes a peak.
  track.block = block_size ? std::max<std::uint64_t>(block_size(track.sample_rate), 1) : 1;
  PeakAccumulator acc(track.block);

  FramePtr frame(av_frame_alloc());
  FramePtr out(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!frame || !out || !packet) return std::unexpected(decode_error(AVERROR(ENOMEM)));

  DamagedPackets damaged("tarvane_decoder::audio::waveform", path);
  // The holes in the sound's timestamps are drawn as the silence they are
  // heard as (raw MP3's are counted from its frames: it has none).
  const bool follows_timestamps = input->stream->codecpar->codec_id != AV_CODEC_ID_MP3;
  TimestampHoles holes(input->stream->time_base, dec.sample_rate);
  bool first_frame = true;
  const std::vector<float> silence(4096, 0.0f);
  // A decoded frame after `hole` samples of silence.
  const auto draw = [&](const AVFrame& decoded,
                        std::int64_t hole) -> std::expected<void, DecoderError> {
    // Silence goes straight to the accumulator, in pieces of the shared buffer: a hole of 10000
    // samples is fed as 4096, 4096 and 1808.
    while (hole > 0) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(hole, std::ssize(silence)));
      if (!acc.feed(silence.data(), n)) {
        return std::unexpected(
            unsupported(fmt::format("waveform too dense: more than {} peaks", kMaxWaveformPeaks)));
      }
      hole -= static_cast<std::int64_t>(n);
    }
    return convert_into(swr->get(), out.get(), &decoded, mono, dec.sample_rate, 0, acc, nullptr);
  };
  bool input_ended = false;
  // Takes frames until the decoder asks for more input, then feeds it one packet and tries again.
  // At the end of the file a null packet starts draining, and the loop goes on until the decoder
  // reports its own end.
  for (;;) {
    const int r = avcodec_receive_frame(&dec, frame.get());
    if (r >= 0) {
      damaged.frame_decoded();
      normalise_frame_layout(*frame, dec);
      if (first_frame) {
        // Holes are measured from the first frame's timestamp, or from 0 when it has none, so this
        // must be set before that frame is passed on.
        const std::int64_t ts = frame_timestamp(*frame);
        holes.ends_at(holes.sample_at(ts == AV_NOPTS_VALUE ? 0 : ts));
        first_frame = false;
      }
      auto converted = follows_timestamps ? holes.pass(frame.get(), draw) : draw(*frame, 0);
      av_frame_unref(frame.get());
      if (!converted) return std::unexpected(converted.error());
      continue;
    }
    if (r == AVERROR_EOF) break;
    if (r != AVERROR(EAGAIN)) {
      if (!damaged.skip(r)) return std::unexpected(decode_error(r));
      // No packets are left to feed, so a skipped error goes back to draining; otherwise the next
      // packet is read.
      if (input_ended) continue;
    } else if (input_ended) {
      break;
    }
    if (stop.stop_requested()) return std::unexpected(DecoderError::stopped());
    // Feed one packet of the stream.
    for (;;) {
      const int rr = av_read_frame(input->format.get(), packet.get());
      if (rr == AVERROR_EOF) {
        input_ended = true;
        if (int s = avcodec_send_packet(&dec, nullptr); s < 0 && s != AVERROR_EOF) {
          return std::unexpected(decode_error(s));
        }
        break;
      }
      if (rr < 0) return std::unexpected(demux_error(rr));
      if (packet->stream_index != input->stream_index) {
        av_packet_unref(packet.get());
        continue;
      }
      const int s = avcodec_send_packet(&dec, packet.get());
      av_packet_unref(packet.get());
      if (s < 0) {
        if (!damaged.skip(s)) return std::unexpected(decode_error(s));
        continue;
      }
      break;
    }
  }
  if (auto failed = damaged.nothing_decoded()) return std::unexpected(*failed);
  // The frame still held for a hole before it.
  if (auto last = holes.pass(nullptr, draw); !last) return std::unexpected(last.error());

  // Drain what the resampler still holds.
  for (;;) {
    // The flush comes after the last held frame has been converted, because that frame still needs
    // the resampler. It repeats until a call yields no samples.
    int produced = 0;
    auto flushed = convert_into(swr->get(), out.get(), nullptr, mono, dec.sample_rate, 4096, acc, &produced);
    if (!flushed) return std::unexpected(flushed.error());
    if (produced == 0) break;
  }
  track.peaks = acc.finish();
  return track;
}

}  // namespace

std::expected<PeakTrack, DecoderError> decode_peaks(const std::filesystem::path& path,
                                                    const BlockSizeRule& block_size,
                                                    const std::stop_token& stop) {
  std::vector<int> companions;
  auto track = stream_peaks(path, -1, block_size, stop, &companions);
  if (!track) return track;
  // A camera's other microphones, heard with the first: each block shows the
  // loudest of them.
  for (const int index : companions) {
    auto other = stream_peaks(path, index, block_size, stop, nullptr);
    if (!other) return other;
    // Blocks can be compared by index only when they span the same time, so a companion at 44100
    // Hz beside a 48000 Hz track is left out.
    if (other->sample_rate != track->sample_rate || other->block != track->block) continue;
    // A longer companion lengthens the track: {0.2, 0.5} with {0.4, 0.1, 0.3} becomes {0.4, 0.5,
    // 0.3}.
    if (other->peaks.size() > track->peaks.size()) track->peaks.resize(other->peaks.size(), 0.0F);
    for (std::size_t i = 0; i < other->peaks.size(); ++i) {
      track->peaks[i] = std::fmax(track->peaks[i], other->peaks[i]);
    }
  }
  return track;
}

// Bucket i covers the peaks from floor(i·n/b) up to ceil((i+1)·n/b), so no peak is lost and
// neighbours may share one: 5 peaks in 2 buckets are read as 0–2 and 2–4. With fewer peaks than
// buckets they repeat: 2 in 4 gives 0, 0, 1, 1. Empty input gives zeros.
std::vector<float> reduce_peaks(std::span<const float> peaks, std::uint64_t buckets) {
  std::vector<float> out;
  if (buckets == 0) return out;
  out.reserve(buckets);
  // 128 bits keep the products of index and count from overflowing.
  const auto n = static_cast<unsigned __int128>(peaks.size());
  const auto b = static_cast<unsigned __int128>(buckets);
  for (std::uint64_t i = 0; i < buckets; ++i) {
    const auto lo = static_cast<std::uint64_t>(i * n / b);
    const auto ceil_hi = static_cast<std::uint64_t>(((i + 1) * n + b - 1) / b);
    const std::uint64_t hi = std::max<std::uint64_t>(lo + 1, std::min<std::uint64_t>(ceil_hi, peaks.size()));
    float value = 0.0f;
    for (std::uint64_t k = lo; k < hi && k < peaks.size(); ++k) value = std::fmax(value, peaks[k]);
    out.push_back(value);
  }
  return out;
}

std::expected<std::vector<float>, DecoderError> waveform_peaks(const std::filesystem::path& path,
                                                               std::uint64_t buckets,
                                                               const std::stop_token& stop) {
  if (buckets == 0) return std::unexpected(unsupported("zero waveform buckets"));
  // Each bucket is one float the caller asked for; a count beyond any screen
  // would only exhaust memory.
  if (buckets > kMaxWaveformPeaks) return std::unexpected(unsupported("too many waveform buckets"));
  auto track = decode_peaks(path, [](std::uint32_t) { return std::uint64_t{1024}; }, stop);
  if (!track) return std::unexpected(track.error());
  if (track->peaks.empty()) return std::unexpected(unsupported("audio stream has no samples"));
  return reduce_peaks(track->peaks, buckets);
}

std::expected<WaveformTiles, DecoderError> waveform_tiles(const std::filesystem::path& path,
                                                          double peaks_per_second, std::uint64_t max_peaks,
                                                          const std::stop_token& stop) {
  if (!(peaks_per_second > 0.0) || max_peaks == 0) {
    return std::unexpected(unsupported("invalid waveform resolution"));
  }
  auto track = decode_peaks(path, [peaks_per_second](std::uint32_t rate) {
    const double block = std::round(static_cast<double>(rate) / peaks_per_second);
    // Written negated so that a NaN would also end up as 1.
    if (!(block >= 1.0)) return std::uint64_t{1};
    // Converting a double beyond the 64-bit range is undefined, so huge blocks are capped first;
    // the whole track then falls into one unfinished block.
    if (block >= 1.8e19) return UINT64_MAX;
    return static_cast<std::uint64_t>(block);
  }, stop);
  if (!track) return std::unexpected(track.error());
  if (track->peaks.empty()) return std::unexpected(unsupported("audio stream has no samples"));

  WaveformTiles tiles;
  // The density comes from the rounded block, not from the request: 1000 peaks per second at 44100
  // Hz gives blocks of 44 samples, about 1002.3 per second.
  const double density = static_cast<double>(track->sample_rate) / static_cast<double>(track->block);
  const std::uint64_t n = track->peaks.size();
  if (n <= max_peaks) {
    tiles.peaks = std::move(track->peaks);
    tiles.peaks_per_second = density;
  } else {
    tiles.peaks = reduce_peaks(track->peaks, max_peaks);
    // The same duration now has fewer peaks, so the density shrinks with them: 6000 peaks at 100
    // per second reduced to 1500 leave 25 per second.
    tiles.peaks_per_second = density * static_cast<double>(max_peaks) / static_cast<double>(n);
  }
  return tiles;
}

}  // namespace tarvane::decoder::audio
