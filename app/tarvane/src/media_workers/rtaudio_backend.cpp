// The RtAudio facility: the default output device and its stream.

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <span>
#include <sstream>

#include "media_workers/alsa_log.hpp"
#include "media_workers/audio_output.hpp"
#include "media_workers/chunk_ring.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::audio {

namespace {

class RtAudioStream final : public OutputStream {
 public:
  RtAudioStream(std::unique_ptr<RtAudio> dac, std::unique_ptr<OutputCallbackState> state)
      : dac_(std::move(dac)), state_(std::move(state)) {}
  ~RtAudioStream() override {
    try {
      if (dac_->isStreamRunning()) dac_->stopStream();
      if (dac_->isStreamOpen()) dac_->closeStream();
    } catch (const std::exception&) {
      // Shutting down: nothing left to report to.
    }
  }

  OutputCallbackState& state() { return *state_; }

 private:
  std::unique_ptr<RtAudio> dac_;
  std::unique_ptr<OutputCallbackState> state_;
};

int rtaudio_callback(void* output, void* /*input*/, unsigned int frames, double /*time*/,
                     RtAudioStreamStatus /*status*/, void* user) {
  auto* state = static_cast<OutputCallbackState*>(user);
  const std::size_t n =
      static_cast<std::size_t>(frames) * std::max<std::uint32_t>(state->channels, 1);
  output_callback(std::span<float>(static_cast<float*>(output), n), *state);
  // The frames just handed over are heard once the device's buffer ahead of them has played.
  report_output_latency(*state->shared, state->device_latency_frames.load(std::memory_order_relaxed),
                        steady_now_ns());
  return 0;
}

void rtaudio_error(RtAudioError::Type /*type*/, const std::string& text) { on_stream_error(text); }

// RtAudio looks for devices as it is made and reports what it meets there (a
// sound server that does not answer, say) on standard error, before its
// warnings can be turned off. While it lives, that text goes to the log at
// debug level instead; the one warning that matters is the fallback's.
class ProbeOutputToLog {
 public:
  ProbeOutputToLog() : previous_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~ProbeOutputToLog() {
    std::cerr.rdbuf(previous_);
    std::istringstream lines(text_.str());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) support::logger(kLogTarget)->debug("{}", line);
    }
  }
  ProbeOutputToLog(const ProbeOutputToLog&) = delete;
  ProbeOutputToLog& operator=(const ProbeOutputToLog&) = delete;

 private:
  std::ostringstream text_;
  std::streambuf* previous_;
};

// The API RtAudio is made for. Left to itself it tries JACK first, whose
// client library reads the PATH with strtok, which keeps its place in one
// buffer for the whole process: a strtok of another thread between two of its
// calls (the Vulkan loader's, as the preview worker starts) hands it a
// pointer into that thread's freed copy. The editor does not play through
// JACK: the sound server has its own stream (pulse_backend), and without one
// the sound goes to ALSA's default device.
#if defined(__linux__)
constexpr RtAudio::Api kApi = RtAudio::LINUX_ALSA;
#else
constexpr RtAudio::Api kApi = RtAudio::UNSPECIFIED;
#endif

class RtAudioBackend final : public OutputBackend {
 public:
  std::optional<std::expected<DeviceConfig, std::string>> default_output() override {
    route_alsa_errors_to_log();
    try {
      {
        ProbeOutputToLog quiet;
        dac_ = std::make_unique<RtAudio>(kApi);
      }
      dac_->showWarnings(false);
      if (dac_->getDeviceCount() == 0) return std::nullopt;
      device_ = dac_->getDefaultOutputDevice();
      const RtAudio::DeviceInfo info = dac_->getDeviceInfo(device_);
      if (!info.probed || info.outputChannels == 0) return std::nullopt;
      DeviceConfig config;
      config.channels = info.outputChannels;
      config.sample_rate = info.preferredSampleRate;
      if (config.sample_rate == 0 && !info.sampleRates.empty())
        config.sample_rate = info.sampleRates.back();
      if (config.sample_rate == 0)
        return std::unexpected(std::string("default output device reports no sample rate"));
      // RtAudio hands the callback 32-bit floats on every device and converts
      // for the hardware itself, so the stream's format is always F32.
      config.format = "F32";
      return config;
    } catch (const std::exception& e) {
      return std::unexpected(std::string(e.what()));
    }
  }

  std::expected<std::unique_ptr<OutputStream>, std::string> start_stream(
      const DeviceConfig& config, std::unique_ptr<OutputCallbackState> state) override {
    if (!dac_) return std::unexpected(std::string("no audio facility"));
    try {
      RtAudio::StreamParameters params;
      params.deviceId = device_;
      params.nChannels = config.channels;
      params.firstChannel = 0;
      // One mixer chunk a callback. Not 0 ("the device's default"): the
      // PulseAudio API keeps 0 and then writes empty buffers, each refused,
      // so the callback spins and the clock never moves.
      auto buffer_frames = static_cast<unsigned int>(kChunkFrames);
      RtAudio& dac = *dac_;
      // The stream owns the callback state, so the state outlives every call.
      auto stream = std::make_unique<RtAudioStream>(std::move(dac_), std::move(state));
      dac.openStream(&params, nullptr, RTAUDIO_FLOAT32, config.sample_rate, &buffer_frames,
                     &rtaudio_callback, &stream->state(), nullptr, &rtaudio_error);
      dac.startStream();
      // What the device holds beyond the callback's buffer is heard that much later.
      stream->state().device_latency_frames.store(dac.getStreamLatency(), std::memory_order_relaxed);
      return std::unique_ptr<OutputStream>(std::move(stream));
    } catch (const std::exception& e) {
      return std::unexpected(std::string(e.what()));
    }
  }

 private:
  std::unique_ptr<RtAudio> dac_;
  unsigned int device_ = 0;
};

}  // namespace

std::unique_ptr<OutputBackend> rtaudio_backend() { return std::make_unique<RtAudioBackend>(); }

}  // namespace tarvane::workers::audio
