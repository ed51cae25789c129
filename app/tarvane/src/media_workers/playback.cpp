// The playback clock and the audio device's output callback.

#include "media_workers/playback.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "tarvane/support/log.hpp"

namespace tarvane::workers::audio {

void PlaybackClock::start(std::int64_t frame) const {
  const std::uint64_t session = shared->session.fetch_add(1, std::memory_order_acq_rel) + 1;
  shared->start_frame.store(frame, std::memory_order_release);
  // The first time before the count: a callback between the two cannot
  // leave a time of the last session behind.
  shared->first_played_ns.store(0, std::memory_order_release);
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

std::int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int32_t PlaybackClock::audio_position(std::int32_t fps_num, std::int32_t fps_den) const {
  return audio_position_at(fps_num, fps_den, steady_now_ns());
}

std::int32_t PlaybackClock::audio_position_at(std::int32_t fps_num, std::int32_t fps_den, std::int64_t now_ns,
                                              std::int64_t lead_ns) const {
  using i128 = __int128;
  const std::int64_t base = shared->start_frame.load(std::memory_order_acquire);
  i128 pos = base;
  if (fps_num > 0 && fps_den > 0 && sample_rate > 0) {
    // Taken and not heard yet: the picture waits for the sound it goes with.
    const auto taken = static_cast<std::int64_t>(std::min<std::uint64_t>(
        shared->frames_played.load(std::memory_order_acquire), std::numeric_limits<std::int64_t>::max() / 4));
    const std::uint64_t current = shared->session.load(std::memory_order_acquire);
    std::int64_t heard = 0;
    const std::int64_t heard_at = shared->heard_frames.load(std::memory_order_acquire);
    const std::int64_t heard_ns = shared->heard_ns.load(std::memory_order_acquire);
    // A report being written clears heard_session first and sets it last.
    if (shared->heard_session.load(std::memory_order_acquire) == current &&
        shared->heard_frames.load(std::memory_order_acquire) == heard_at &&
        shared->heard_ns.load(std::memory_order_acquire) == heard_ns) {
      const std::int64_t since_ns = std::max<std::int64_t>(now_ns - heard_ns, 0);
      const i128 carried = static_cast<i128>(heard_at) + static_cast<i128>(since_ns) * sample_rate / 1'000'000'000;
      heard = static_cast<std::int64_t>(std::min<i128>(carried, taken));
    } else {
      heard = taken - std::clamp<std::int64_t>(shared->output_latency_frames.load(std::memory_order_acquire), 0,
                                               std::numeric_limits<std::int64_t>::max() / 4);
    }
    std::int64_t frames = std::max<std::int64_t>(heard, 0);
    const std::int64_t first_ns = shared->first_played_ns.load(std::memory_order_acquire);
    if (first_ns > 0) {
      const std::uint64_t session = shared->session.load(std::memory_order_acquire);
      if (shared->smooth_session.load(std::memory_order_relaxed) != session) {
        shared->smooth_session.store(session, std::memory_order_relaxed);
        shared->smooth_frames.store(0, std::memory_order_relaxed);
        shared->smooth_ns.store(first_ns, std::memory_order_relaxed);
      }
      const std::int64_t since_ns = std::max<std::int64_t>(now_ns - shared->smooth_ns.load(std::memory_order_relaxed), 0);
      frames = shared->smooth_frames.load(std::memory_order_relaxed) +
               static_cast<std::int64_t>(static_cast<i128>(since_ns) * sample_rate / 1'000'000'000);
      const std::int64_t lowest = heard - smooth_lag_frames();
      if (frames > heard || frames < lowest) {
        frames = std::clamp(frames, lowest, heard);
        shared->smooth_frames.store(frames, std::memory_order_relaxed);
        shared->smooth_ns.store(now_ns, std::memory_order_relaxed);
      }
      frames = std::max<std::int64_t>(frames, 0);
    }
    const i128 lead = static_cast<i128>(std::max<std::int64_t>(lead_ns, 0)) * sample_rate / 1'000'000'000;
    const i128 led = frames + std::min<i128>(lead, frames);
    const i128 offset = led * fps_num / (static_cast<i128>(sample_rate) * fps_den);
    pos = std::min<i128>(static_cast<i128>(base) + offset, std::numeric_limits<std::int64_t>::max());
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
    if (written > 0 && shared.frames_played.fetch_add(written, std::memory_order_acq_rel) == 0)
      shared.first_played_ns.store(steady_now_ns(), std::memory_order_release);
    if (underrun) shared.underruns.fetch_add(1, std::memory_order_acq_rel);
  }
}

void report_output_latency(PlaybackShared& shared, std::int64_t latency_frames, std::int64_t now_ns) {
  latency_frames = std::max<std::int64_t>(latency_frames, 0);
  shared.output_latency_frames.store(latency_frames, std::memory_order_release);
  // A start between the two reads of the session would pair the count of one
  // session with the other; that report is left out.
  const std::uint64_t session = shared.session.load(std::memory_order_acquire);
  const auto taken = static_cast<std::int64_t>(std::min<std::uint64_t>(
      shared.frames_played.load(std::memory_order_acquire), std::numeric_limits<std::int64_t>::max() / 4));
  if (shared.session.load(std::memory_order_acquire) != session) return;
  shared.heard_session.store(0, std::memory_order_release);
  shared.heard_frames.store(taken - latency_frames, std::memory_order_release);
  shared.heard_ns.store(now_ns, std::memory_order_release);
  shared.heard_session.store(session, std::memory_order_release);
}

void on_stream_error(std::string_view text) {
  support::logger(kLogTarget)->warn("audio stream error: {}", text);
}

}  // namespace tarvane::workers::audio
