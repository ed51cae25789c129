#pragma once
// Opening the system's default audio output at start-up: the device's default
// rate and channel count, 32-bit float samples, the output callback fed by the
// mixer thread. When anything fails the clock falls back to wall time:
// "audio output unavailable, playback clock falls back to wall time: {}".

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media_workers/playback.hpp"

namespace tarvane::workers::audio {

// The device's default output configuration.
struct DeviceConfig {
  std::uint32_t sample_rate = 0;
  std::uint32_t channels = 0;
  std::string format = "F32";  // short sample-format name ("F32", "I16", "F64" ...)
};

// A running output stream; dropping it stops the device (and, for the
// stream open_audio_output returns, joins the mixer thread).
class OutputStream {
 public:
  virtual ~OutputStream() = default;
};

// What the opening needs of an audio facility; RtAudio in the application,
// fakes in tests.
class OutputBackend {
 public:
  virtual ~OutputBackend() = default;
  // The default output device's configuration; nullopt: there is none.
  [[nodiscard]] virtual std::optional<std::expected<DeviceConfig, std::string>>
  default_output() = 0;
  // Builds and starts a stream that calls output_callback with `state`.
  [[nodiscard]] virtual std::expected<std::unique_ptr<OutputStream>, std::string> start_stream(
      const DeviceConfig& config, std::unique_ptr<OutputCallbackState> state) = 0;
};

// The RtAudio facility: ALSA's default device on Linux (never JACK).
[[nodiscard]] std::unique_ptr<OutputBackend> rtaudio_backend();
// The system's output: a stream on the PulseAudio server when one answers
// (it reports its latency, which the playback clock takes off), else the
// RtAudio facility.
[[nodiscard]] std::unique_ptr<OutputBackend> system_backend();

struct AudioOutput {
  PlaybackClock clock;                   // without mixer and with rate 0 after the fallback
  std::unique_ptr<OutputStream> stream;  // null after the fallback
};

// The mixer thread's body: mixer_run, or one that reaches it later.
using MixerBody = std::function<void(support::Receiver<MixerCommand>, ChunkProducer,
                                     std::shared_ptr<PlaybackShared>, std::uint32_t)>;

// Opens the default output and starts the mixer thread ("tarvane-audio-mixer"),
// running `mixer`, which the returned stream owns. Never fails: the fallback
// is an AudioOutput without stream.
[[nodiscard]] AudioOutput open_audio_output(OutputBackend& backend, MixerBody mixer);
// The same with mixer_run as the mixer's body.
[[nodiscard]] AudioOutput open_audio_output(OutputBackend& backend);

}  // namespace tarvane::workers::audio
