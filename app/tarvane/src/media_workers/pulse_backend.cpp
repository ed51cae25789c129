// The PulseAudio facility: a playback stream on the sound server, fed from a
// thread of its own, that says after every write how much of what it took is
// not heard yet. RtAudio's PulseAudio stream reports no latency (0), and the
// server holds well over 100 ms of sound: a clock that counted the frames
// handed over ran that far ahead of what was heard.

#include <pulse/error.h>
#include <pulse/simple.h>

#include <memory>
#include <thread>
#include <vector>

#include "media_workers/audio_output.hpp"
#include "media_workers/chunk_ring.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::workers::audio {

namespace {

// The server converts to its sink's rate and channels.
constexpr std::uint32_t kRate = 48'000;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kChunkBytes = kChunkFrames * kChannels * sizeof(float);
// What the server holds ahead of the sink: four chunks (85 ms). Less than its
// default of up to two seconds, so a start is heard soon after the press;
// enough that a busy machine does not starve it.
constexpr std::uint32_t kTargetBytes = 4 * kChunkBytes;

struct SimpleFree {
  void operator()(pa_simple* s) const { pa_simple_free(s); }
};
using Simple = std::unique_ptr<pa_simple, SimpleFree>;

std::expected<Simple, std::string> connect() {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kRate, static_cast<std::uint8_t>(kChannels)};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = kTargetBytes;
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = kChunkBytes;
  attr.fragsize = static_cast<std::uint32_t>(-1);
  int error = 0;
  pa_simple* s = pa_simple_new(nullptr, "Tarvane", PA_STREAM_PLAYBACK, nullptr, "Playback", &spec,
                               nullptr, &attr, &error);
  if (s == nullptr) return std::unexpected(std::string(pa_strerror(error)));
  return Simple(s);
}

// Feeds the server one chunk at a time; after each write (which waits for
// room) the server's latency is what of the frames taken is still to be heard.
class PulseStream final : public OutputStream {
 public:
  PulseStream(Simple simple, std::unique_ptr<OutputCallbackState> state)
      : simple_(std::move(simple)), state_(std::move(state)) {}
  ~PulseStream() override {
    if (thread_.joinable()) {
      thread_.request_stop();
      thread_.join();
    }
  }

  std::expected<void, std::string> start() {
    auto thread = support::start_named_thread(
        "tarvane-audio-output", [this](const std::stop_token& stop) { feed(stop); });
    if (!thread) return std::unexpected(thread.error());
    thread_ = std::move(*thread);
    return {};
  }

 private:
  void feed(const std::stop_token& stop) {
    std::vector<float> buffer(std::size_t{kChunkFrames} * kChannels);
    while (!stop.stop_requested()) {
      output_callback(buffer, *state_);
      int error = 0;
      if (pa_simple_write(simple_.get(), buffer.data(), kChunkBytes, &error) < 0) {
        on_stream_error(pa_strerror(error));
        return;
      }
      const pa_usec_t latency = pa_simple_get_latency(simple_.get(), &error);
      if (latency != static_cast<pa_usec_t>(-1)) {
        report_output_latency(*state_->shared, static_cast<std::int64_t>(latency * kRate / 1'000'000),
                              steady_now_ns());
      }
    }
  }

  Simple simple_;
  std::unique_ptr<OutputCallbackState> state_;
  std::jthread thread_;
};

class PulseBackend final : public OutputBackend {
 public:
  std::optional<std::expected<DeviceConfig, std::string>> default_output() override {
    auto simple = connect();
    if (!simple) return std::unexpected(simple.error());
    simple_ = std::move(*simple);
    return DeviceConfig{kRate, kChannels, "F32"};
  }

  std::expected<std::unique_ptr<OutputStream>, std::string> start_stream(
      const DeviceConfig& /*config*/, std::unique_ptr<OutputCallbackState> state) override {
    if (!simple_) return std::unexpected(std::string("no sound server stream"));
    state->channels = kChannels;
    auto stream = std::make_unique<PulseStream>(std::move(simple_), std::move(state));
    if (auto started = stream->start(); !started) return std::unexpected(started.error());
    return std::unique_ptr<OutputStream>(std::move(stream));
  }

 private:
  Simple simple_;
};

// The sound server when one answers, else RtAudio's devices.
class SystemBackend final : public OutputBackend {
 public:
  std::optional<std::expected<DeviceConfig, std::string>> default_output() override {
    auto pulse = std::make_unique<PulseBackend>();
    if (auto config = pulse->default_output(); config && *config) {
      chosen_ = std::move(pulse);
      return config;
    }
    chosen_ = rtaudio_backend();
    return chosen_->default_output();
  }

  std::expected<std::unique_ptr<OutputStream>, std::string> start_stream(
      const DeviceConfig& config, std::unique_ptr<OutputCallbackState> state) override {
    if (!chosen_) return std::unexpected(std::string("no audio facility"));
    return chosen_->start_stream(config, std::move(state));
  }

 private:
  std::unique_ptr<OutputBackend> chosen_;
};

}  // namespace

std::unique_ptr<OutputBackend> system_backend() { return std::make_unique<SystemBackend>(); }

}  // namespace tarvane::workers::audio
