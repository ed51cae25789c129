/*
 * Suppresses noise in interleaved stereo float audio by running one Speex preprocessor per channel
 * over 16-bit blocks of kFrameSamples. Output is treated as one block late, so the first result is
 * dropped and later ones are matched to the block before. A whole buffer is cleaned in place,
 * while a stream carries its two states between refills. Buffers at another rate are resampled to
 * kSuppressorRate, cleaned and resampled back.
 */
#include "tarvane/decoder/audio/denoise.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <speex/speex_preprocess.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "audio/queued_stream.hpp"
#include "tarvane/decoder/audio/segment.hpp"

namespace tarvane::decoder::audio::denoise {
namespace {

struct PreprocessDeleter {
  void operator()(SpeexPreprocessState* st) const noexcept { speex_preprocess_state_destroy(st); }
};
using PreprocessPtr = std::unique_ptr<SpeexPreprocessState, PreprocessDeleter>;

// Returns null when Speex cannot create a state, so callers test the pointer and leave that
// channel's audio as it was. Gain control and dereverberation are switched off, leaving only
// denoising of the three.
PreprocessPtr make_suppressor() {
  PreprocessPtr st(speex_preprocess_state_init(static_cast<int>(kFrameSamples), static_cast<int>(kSuppressorRate)));
  if (!st) return st;
  int on = 1;
  int off = 0;
  speex_preprocess_ctl(st.get(), SPEEX_PREPROCESS_SET_DENOISE, &on);
  speex_preprocess_ctl(st.get(), SPEEX_PREPROCESS_SET_AGC, &off);
  speex_preprocess_ctl(st.get(), SPEEX_PREPROCESS_SET_DEREVERB, &off);
  return st;
}

// Scales and clamps to the 16-bit range: 0.5 becomes 16384, while 1.0 scales to 32768 and is held
// at 32767.
spx_int16_t to_pcm16(float x) {
  const float scaled = x * 32768.0f;
  // The negated comparison also catches NaN, which fails every ordered comparison, before it can
  // reach lrint.
  if (!(scaled > -32768.0f)) return scaled != scaled ? 0 : -32768;  // NaN becomes silence
  if (scaled >= 32767.0f) return 32767;
  return static_cast<spx_int16_t>(std::lrint(scaled));
}

void denoise_channel(std::span<float> buffer, std::size_t channel, std::size_t frames) {
  PreprocessPtr st = make_suppressor();
  if (!st) return;
  std::array<spx_int16_t, kFrameSamples> block{};
  // Rounds up so a partial last block counts: 2 * kFrameSamples + 1 frames make 3 blocks and, with
  // the extra pass below, 4 runs, the last of which writes a single sample.
  const std::size_t blocks = (frames + kFrameSamples - 1) / kFrameSamples;
  // Block j's output is block j-1's audio: read block j before writing j-1,
  // so the buffer itself is the only storage needed.
  for (std::size_t j = 0; j <= blocks; ++j) {
    const std::size_t base = j * kFrameSamples;
    for (std::size_t i = 0; i < kFrameSamples; ++i) {
      const std::size_t k = base + i;
      // Zeros pad a partial block and fill the extra pass at j == blocks, which is run only to
      // bring out the final block.
      block[i] = (j < blocks && k < frames) ? to_pcm16(buffer[k * 2 + channel]) : 0;
    }
    speex_preprocess_run(st.get(), block.data());
    if (j == 0) continue;
    const std::size_t out_base = (j - 1) * kFrameSamples;
    for (std::size_t i = 0; i < kFrameSamples && out_base + i < frames; ++i) {
      buffer[(out_base + i) * 2 + channel] = static_cast<float>(block[i]) * (1.0f / 32768.0f);
    }
  }
}

// The suppressor over a stream: both channels' states carried from block to
// block, the first block's output dropped as in denoise_channel, so that any
// piece of the output is what one pass over the whole would give there.
class DenoiseStream final : public detail::QueuedStream {
 public:
  explicit DenoiseStream(FrameStreamPtr upstream)
      : upstream_(std::move(upstream)),
        states_{make_suppressor(), make_suppressor()},
        input_(kFrameSamples * 2),
        previous_(kFrameSamples * 2) {}

 private:
  // Queues one block per call, except for the first, which queues nothing and still returns true.
  std::expected<bool, DecoderError> refill() override {
    if (auto read = upstream_->read(input_); !read) return std::unexpected(read.error());
    std::array<std::array<spx_int16_t, kFrameSamples>, 2> blocks{};
    for (std::size_t c = 0; c < 2; ++c) {
      for (std::size_t i = 0; i < kFrameSamples; ++i) blocks[c][i] = to_pcm16(input_[i * 2 + c]);
      if (states_[c]) speex_preprocess_run(states_[c].get(), blocks[c].data());
    }
    if (!first_) {
      // A channel whose suppressor could not be made passes through unchanged.
      for (std::size_t i = 0; i < kFrameSamples; ++i) {
        for (std::size_t c = 0; c < 2; ++c) {
          ready_.push_back(states_[c] ? static_cast<float>(blocks[c][i]) * (1.0f / 32768.0f)
                                      : previous_[i * 2 + c]);
        }
      }
    }
    first_ = false;
    // Keeps the raw block for a channel without a suppressor, so its pass-through lags by one
    // block too and stays aligned with a denoised partner. The swap also reuses the old buffer for
    // the next read.
    std::swap(previous_, input_);
    return true;
  }

  FrameStreamPtr upstream_;
  std::array<PreprocessPtr, 2> states_;
  std::vector<float> input_;
  std::vector<float> previous_;  // the block whose output comes next
  bool first_ = true;
};

struct SwrDeleter {
  void operator()(SwrContext* ctx) const noexcept { swr_free(&ctx); }
};
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;

// Resamples interleaved stereo float from `in_rate` to `out_rate`, returning
// exactly `out_frames` frames lined up with the input (the resampler's own
// delay is taken off the front).
std::expected<std::vector<float>, DecoderError> resample(std::span<const float> in, std::uint32_t in_rate,
                                                         std::uint32_t out_rate, std::int64_t out_frames) {
  auto out = allocate_segment(out_frames, out_rate);
  if (!out) return out;
  AVChannelLayout stereo{};
  av_channel_layout_from_mask(&stereo, AV_CH_LAYOUT_STEREO);
  SwrContext* raw = nullptr;
  int r = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLT, static_cast<int>(out_rate), &stereo,
                              AV_SAMPLE_FMT_FLT, static_cast<int>(in_rate), 0, nullptr);
  // Takes ownership before the error test, so every return from here on frees the context.
  SwrPtr swr(raw);
  if (r < 0 || !swr) return std::unexpected(DecoderError::decode(r < 0 ? r : AVERROR(ENOMEM)));
  if (r = swr_init(swr.get()); r < 0) return std::unexpected(DecoderError::decode(r));

  const std::size_t in_frames = in.size() / 2;
  std::int64_t written = 0;
  constexpr std::size_t kChunk = 8192;
  std::vector<float> scratch;
  auto take = [&](int got) {
    // Caps the copy at out_frames: with 100 frames still wanted and 130 delivered, 100 are kept.
    const std::int64_t keep = std::min<std::int64_t>(got, out_frames - written);
    if (keep > 0) {
      std::copy_n(scratch.begin(), keep * 2, out->begin() + written * 2);
      written += keep;
    }
  };
  for (std::size_t pos = 0; pos <= in_frames; pos += kChunk) {
    const bool flush = pos >= in_frames;
    const int n = flush ? 0 : static_cast<int>(std::min(kChunk, in_frames - pos));
    // An upper bound on the frames this call can yield, including those buffered in the resampler,
    // plus 16 spare.
    const int room = swr_get_out_samples(swr.get(), n) + 16;
    scratch.resize(static_cast<std::size_t>(room) * 2);
    auto* dst = reinterpret_cast<std::uint8_t*>(scratch.data());
    const auto* src = reinterpret_cast<const std::uint8_t*>(in.data() + pos * 2);
    const int got = swr_convert(swr.get(), &dst, room, flush ? nullptr : &src, n);
    if (got < 0) return std::unexpected(DecoderError::decode(got));
    take(got);
    if (flush) {
      // Drain until the resampler has nothing more.
      for (int more = got; more > 0;) {
        more = swr_convert(swr.get(), &dst, room, nullptr, 0);
        if (more < 0) return std::unexpected(DecoderError::decode(more));
        take(more);
      }
      break;
    }
  }
  return out;
}

}  // namespace

// An odd trailing sample belongs to no frame and is left alone: 5 values are 2 frames. Each
// channel gets a fresh state, so nothing carries over between calls.
void denoise_interleaved(std::span<float> buffer) {
  if (buffer.size() < 2) return;
  const std::size_t frames = buffer.size() / 2;
  denoise_channel(buffer, 0, frames);
  denoise_channel(buffer, 1, frames);
}

FrameStreamPtr denoise_stream(FrameStreamPtr upstream) {
  return std::make_unique<DenoiseStream>(std::move(upstream));
}

std::expected<void, DecoderError> denoise_interleaved_at_rate(std::span<float> buffer, std::uint32_t rate) {
  if (buffer.size() < 2) return {};
  // A rate of 0 is handled like the suppressor's own, which keeps it out of the division below.
  if (rate == kSuppressorRate || rate == 0) {
    denoise_interleaved(buffer);
    return {};
  }
  const auto frames = static_cast<std::int64_t>(buffer.size() / 2);
  // Rounded up: at three times kSuppressorRate, 1000 frames become 334, not 333. The 128-bit
  // product cannot overflow on a long buffer.
  const auto up_frames = static_cast<std::int64_t>(
      (static_cast<__int128>(frames) * kSuppressorRate + rate - 1) / rate);
  auto up = resample(buffer.first(static_cast<std::size_t>(frames) * 2), rate, kSuppressorRate, up_frames);
  if (!up) return std::unexpected(up.error());
  denoise_interleaved(*up);
  auto down = resample(*up, kSuppressorRate, rate, frames);
  if (!down) return std::unexpected(down.error());
  // On this path the caller's buffer is written only here, after both conversions have succeeded,
  // so an error above leaves it untouched.
  std::copy(down->begin(), down->end(), buffer.begin());
  return {};
}

}  // namespace tarvane::decoder::audio::denoise
