// Opening the default audio output and feeding its callback from the mixer.

#include "media_workers/audio_output.hpp"

#include <thread>

#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::workers::audio {

namespace {

AudioOutput fallback(const std::string& reason) {
  support::logger(kLogTarget)
      ->warn("audio output unavailable, playback clock falls back to wall time: {}", reason);
  return AudioOutput{PlaybackClock{std::nullopt, std::make_shared<PlaybackShared>(), 0}, nullptr};
}

// The device's stream together with the mixer thread that feeds it. Dropping
// it stops the device first, which lets the mixer go (it returns once the
// chunk consumer is gone), then joins the mixer.
class MixedStream final : public OutputStream {
 public:
  MixedStream(std::unique_ptr<OutputStream> device, std::jthread mixer)
      : mixer_(std::move(mixer)), device_(std::move(device)) {}
  ~MixedStream() override {
    device_.reset();
    if (mixer_.joinable()) mixer_.join();
  }

 private:
  std::jthread mixer_;
  std::unique_ptr<OutputStream> device_;
};

}  // namespace

AudioOutput open_audio_output(OutputBackend& backend, MixerBody mixer_body) {
  auto config = backend.default_output();
  if (!config) return fallback("no default output device");
  if (!*config) return fallback(config->error());
  const DeviceConfig device = **config;
  if (device.format != "F32")
    return fallback("default output format " + device.format + " is not f32");

  auto shared = std::make_shared<PlaybackShared>();
  auto [command_tx, command_rx] = support::make_channel<MixerCommand>();
  ChunkRing ring = make_chunk_ring();
  auto state = std::make_unique<OutputCallbackState>();
  state->chunks = std::move(ring.consumer);
  state->shared = shared;
  state->channels = device.channels;
  auto stream = backend.start_stream(device, std::move(state));
  if (!stream) return fallback(stream.error());

  auto mixer = support::start_named_thread(
      "tarvane-audio-mixer", [rx = std::move(command_rx), producer = std::move(ring.producer),
                              shared, rate = device.sample_rate, body = std::move(mixer_body)]() mutable {
        body(std::move(rx), std::move(producer), std::move(shared), rate);
      });
  if (!mixer) return fallback(mixer.error());
  support::logger(kLogTarget)
      ->info("audio output ready sample_rate={} device_channels={}", device.sample_rate,
             device.channels);
  return AudioOutput{PlaybackClock{std::move(command_tx), shared, device.sample_rate},
                     std::make_unique<MixedStream>(std::move(*stream), std::move(*mixer))};
}

}  // namespace tarvane::workers::audio
