#pragma once
// The playback clock and the audio device's output callback.
//
// PlaybackShared is the one record the UI thread (start, stop, scrub, reading
// the position), the device callback (counts played frames and underruns)
// and the mixer (reads underruns) share; every field is atomic. Every start
// and scrub opens a new playback session; the callback plays only chunks of
// the current session, so audio rendered for an old position never reaches
// the speakers after a seek.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "media_workers/chunk_ring.hpp"
#include "media_workers/mixer_command.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::workers::audio {

struct PlaybackShared {
  std::atomic<std::uint64_t> session{0};
  std::atomic<std::int64_t> start_frame{0};
  // Frames of the session the output has taken from the mixer; they are
  // heard some time later (see report_output_latency).
  std::atomic<std::uint64_t> frames_played{0};
  // Frames the output has taken (of any session, silence too) that were not
  // heard yet when it last said (its buffer and the sound server's); 0 for
  // an output that says nothing.
  std::atomic<std::int64_t> output_latency_frames{0};
  // What of the session had been heard at heard_ns (steady-clock
  // nanoseconds): frames_played less the latency at that moment. Valid
  // while heard_session is the current session.
  std::atomic<std::int64_t> heard_frames{0};
  std::atomic<std::int64_t> heard_ns{0};
  std::atomic<std::uint64_t> heard_session{0};
  std::atomic<std::uint64_t> underruns{0};  // never reset
  std::atomic<bool> playing{false};
  std::atomic<bool> scrubbing{false};
  // Steady-clock nanoseconds at which the device took the session's first
  // frames; 0 until it has.
  std::atomic<std::int64_t> first_played_ns{0};
  // Where the smoothed position was last set (see audio_position), kept by
  // the one thread that reads the position.
  std::atomic<std::uint64_t> smooth_session{0};
  std::atomic<std::int64_t> smooth_frames{0};
  std::atomic<std::int64_t> smooth_ns{0};
};

// The clock handle, copied into every playback handler and the preview worker.
struct PlaybackClock {
  std::optional<support::Sender<MixerCommand>> mixer;  // absent without audio output
  std::shared_ptr<PlaybackShared> shared = std::make_shared<PlaybackShared>();
  std::uint32_t sample_rate = 0;  // 0 without audio output

  // Opens a new session playing from `frame`.
  void start(std::int64_t frame) const;
  void stop() const;
  // A short burst of audio at `frame` while stopped; only with a mixer.
  void scrub(std::int64_t frame) const;
  // Hands the mixer the audible clips of a publication; dropped without a mixer.
  void send_timeline(command::Timeline timeline) const;

  // The audio-clocked timeline frame: start_frame + frames × fps_num /
  // (sample_rate × fps_den), truncated, clamped to the 32-bit range; just
  // start_frame when a rate is not positive.
  //
  // `frames` is the count of frames heard: the output's last report of what
  // was heard (heard_frames at heard_ns) carried on at the sample rate, never
  // past frames_played; before the session's first report, frames_played
  // less the last latency reported. Smoothed:
  // devices take frames in bursts (a sound server that wakes every 100 ms
  // takes 100 ms at once), and a playhead that jumped with them showed a
  // tenth of the pictures. From the device's first frames on, the frames
  // follow the steady clock, never past what has been heard (they stall
  // with the device) and never more than smooth_lag_frames() behind it.
  // Before the device has taken frames this session (first_played_ns 0),
  // `frames` is the count heard as it is. Call it from one thread.
  [[nodiscard]] std::int32_t audio_position(std::int32_t fps_num, std::int32_t fps_den) const;
  // The same at the steady-clock time `now_ns`, `lead_ns` ahead of what is
  // heard: the frame whose sound is heard when a picture asked for now
  // reaches the screen (the window's present delay). The lead grows with
  // what the run has heard, up to `lead_ns`, so a run's first pictures are
  // not skipped before its sound starts.
  [[nodiscard]] std::int32_t audio_position_at(std::int32_t fps_num, std::int32_t fps_den, std::int64_t now_ns,
                                               std::int64_t lead_ns = 0) const;
  // How far the smoothed frames may lag the device: a quarter second.
  [[nodiscard]] std::int64_t smooth_lag_frames() const { return sample_rate / 4; }
  // True when the audio clock drives the playhead at this playback rate.
  [[nodiscard]] bool audio_clocked(std::int32_t rate_num, std::int32_t rate_den) const {
    return mixer.has_value() && rate_num == 1 && rate_den == 1;
  }
};

// State owned by the output callback: the ring's consumer end and the read
// position in the chunk at its front.
struct OutputCallbackState {
  ChunkConsumer chunks;
  std::shared_ptr<PlaybackShared> shared;
  std::uint32_t channels = 2;
  bool has_chunk = false;  // the ring's front chunk is the one being played
  std::size_t read_pos = 0;
  // The frames an output that fills a device's buffer holds ahead of what
  // the callback hands it, as the device says when the stream starts.
  std::atomic<std::int64_t> device_latency_frames{0};
};

// Steady-clock nanoseconds, as the clock's times are kept.
[[nodiscard]] std::int64_t steady_now_ns();

// Fills `buffer` (interleaved over state.channels) from the chunks of the
// current session. Never allocates, locks or waits.
void output_callback(std::span<float> buffer, OutputCallbackState& state);

// Called by the output on its own thread right after it has handed frames
// on (after the callback, or after the write to a sound server): of the
// frames taken, `latency_frames` are not heard yet at `now_ns`.
void report_output_latency(PlaybackShared& shared, std::int64_t latency_frames,
                           std::int64_t now_ns);

// Logs "audio stream error: {}"; the stream is left as it is.
void on_stream_error(std::string_view text);

}  // namespace tarvane::workers::audio
