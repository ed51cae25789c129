// The playback clock and the audio device's output callback.

#include "media_workers/playback.hpp"

#include <algorithm>
#include <limits>

#include "tarvane/support/log.hpp"

namespace tarvane::workers::audio {

void PlaybackClock::start(std::int64_t frame) const {
  const std::uint64_t session = shared->session.fetch_add(1, std::memory_order_acq_rel) + 1;
  shared->start_frame.store(frame, std::memory_order_release);
  shared->frames_played.store(0, std::memory_order_release);
  shared->scrubbing.store(false, std::memory_order_release);
  shared->playing.store(true, std::memory_order_release);
  if (mixer) (void)mixer->send(command::Play{frame, session});
}

void PlaybackClock::stop() const {
  shared->playing.store(false, std::memory_order_release);
  shared->scrubbing.store(false, std::memory_order_release);
  if (mixer) (void)mixer->send(command::Stop{});
}

void PlaybackClock::scrub(std::int64_t frame) const {
  if (!mixer) return;
  const std::uint64_t session = shared->session.fetch_add(1, std::memory_order_acq_rel) + 1;
  shared->playing.store(false, std::memory_order_release);
  shared->scrubbing.store(true, std::memory_order_release);
  (void)mixer->send(command::Scrub{frame, session});
}

void PlaybackClock::send_timeline(command::Timeline timeline) const {
  if (mixer) (void)mixer->send(std::move(timeline));
}

std::int32_t PlaybackClock::audio_position(std::int32_t fps_num, std::int32_t fps_den) const {
  using i128 = __int128;
  const std::int64_t base = shared->start_frame.load(std::memory_order_acquire);
  i128 pos = base;
  if (fps_num > 0 && fps_den > 0 && sample_rate > 0) {
    const unsigned __int128 played = shared->frames_played.load(std::memory_order_acquire);
    const unsigned __int128 offset =
        played * static_cast<unsigned>(fps_num) /
        (static_cast<unsigned __int128>(sample_rate) * static_cast<unsigned>(fps_den));
    pos = std::min<i128>(static_cast<i128>(base) + static_cast<i128>(offset),
                         std::numeric_limits<std::int64_t>::max());
  }
  return static_cast<std::int32_t>(std::clamp<i128>(pos, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

void output_callback(std::span<float> buffer, OutputCallbackState& state) {
  std::fill(buffer.begin(), buffer.end(), 0.0f);
  PlaybackShared& shared = *state.shared;
  const bool playing = shared.playing.load(std::memory_order_acquire);
  const bool scrubbing = !playing && shared.scrubbing.load(std::memory_order_acquire);
  if (!playing && !scrubbing) {
    if (state.has_chunk) {
      state.chunks.pop();
      state.has_chunk = false;
      state.read_pos = 0;
    }
    return;
  }
  const std::uint64_t session = shared.session.load(std::memory_order_acquire);
  const std::size_t k = std::max<std::uint32_t>(state.channels, 1);
  const std::size_t n = buffer.size();
  if (n < k) return;
  const std::size_t frames = n / k;
  std::size_t written = 0;
  bool underrun = false;
  while (written < frames) {
    const AudioChunk* chunk = state.has_chunk ? state.chunks.front() : nullptr;
    if (chunk != nullptr && (chunk->session != session || state.read_pos >= kChunkSamples)) {
      state.chunks.pop();
      state.has_chunk = false;
      chunk = nullptr;
    }
    while (chunk == nullptr) {
      const AudioChunk* next = state.chunks.front();
      if (next == nullptr) break;
      if (next->session != session) {
        state.chunks.pop();
        continue;
      }
      chunk = next;
      state.has_chunk = true;
      state.read_pos = 0;
    }
    if (chunk == nullptr) {
      underrun = true;
      break;
    }
    const std::size_t m = std::min(frames - written, (kChunkSamples - state.read_pos) / 2);
    const float* src = chunk->samples.data() + state.read_pos;
    float* dst = buffer.data() + written * k;
    for (std::size_t i = 0; i < m; ++i) {
      const float left = src[2 * i];
      const float right = src[2 * i + 1];
      if (k == 1) {
        dst[i] = (left + right) * 0.5f;
      } else {
        dst[i * k] = left;
        dst[i * k + 1] = right;
      }
    }
    state.read_pos += 2 * m;
    written += m;
  }
  if (playing) {
    if (written > 0) shared.frames_played.fetch_add(written, std::memory_order_acq_rel);
    if (underrun) shared.underruns.fetch_add(1, std::memory_order_acq_rel);
  }
}

void on_stream_error(std::string_view text) {
  support::logger(kLogTarget)->warn("audio stream error: {}", text);
}

}  // namespace tarvane::workers::audio
