#include "media_workers/audio_output.hpp"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <thread>

#include "media_workers/alsa_log.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::audio {
namespace {

// An audio facility whose answers the test chooses; its "device" is the test
// itself, which calls the output callback like a device thread would.
struct FakeBackend final : OutputBackend {
  std::optional<std::expected<DeviceConfig, std::string>> device;
  std::optional<std::string> stream_error;
  OutputCallbackState* callback = nullptr;

  struct Stream final : OutputStream {
    std::unique_ptr<OutputCallbackState> state;
  };

  std::optional<std::expected<DeviceConfig, std::string>> default_output() override {
    return device;
  }
  std::expected<std::unique_ptr<OutputStream>, std::string> start_stream(
      const DeviceConfig&, std::unique_ptr<OutputCallbackState> state) override {
    if (stream_error) return std::unexpected(*stream_error);
    auto stream = std::make_unique<Stream>();
    stream->state = std::move(state);
    callback = stream->state.get();
    return std::unique_ptr<OutputStream>(std::move(stream));
  }
};

TEST(AudioOutput, FallsBackToWallTimeWithTheReason) {
  struct Case {
    std::optional<std::expected<DeviceConfig, std::string>> device;
    std::optional<std::string> stream_error;
    std::string reason;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "no default output device"},
      {std::unexpected(std::string("device busy")), std::nullopt, "device busy"},
      {DeviceConfig{48'000, 2, "I16"}, std::nullopt, "default output format I16 is not f32"},
      {DeviceConfig{48'000, 2, "F32"}, std::string("stream cannot start"), "stream cannot start"},
  };
  for (const Case& c : cases) {
    support::LogCapture logs;
    FakeBackend backend;
    backend.device = c.device;
    backend.stream_error = c.stream_error;
    AudioOutput out = open_audio_output(backend);
    EXPECT_EQ(out.stream, nullptr);
    EXPECT_FALSE(out.clock.mixer.has_value());
    EXPECT_EQ(out.clock.sample_rate, 0u);
    EXPECT_TRUE(logs.contains(
        "audio output unavailable, playback clock falls back to wall time: " + c.reason,
        kLogTarget))
        << c.reason;
    // Wall-time playback still keeps the shared state; a scrub does nothing.
    out.clock.start(12);
    out.clock.scrub(3);
    EXPECT_EQ(out.clock.shared->session.load(), 1u);
  }
}

TEST(AudioOutput, AWorkingDeviceIsFedByTheMixerThroughTheCallback) {
  support::LogCapture logs;
  FakeBackend backend;
  backend.device = DeviceConfig{48'000, 6, "F32"};
  AudioOutput out = open_audio_output(backend);
  ASSERT_NE(out.stream, nullptr);
  ASSERT_TRUE(out.clock.mixer.has_value());
  EXPECT_EQ(out.clock.sample_rate, 48'000u);
  EXPECT_TRUE(logs.contains("audio output ready sample_rate=48000 device_channels=6", kLogTarget));
  ASSERT_NE(backend.callback, nullptr);
  EXPECT_EQ(backend.callback->channels, 6u);

  // Playing an empty timeline: the mixer sends silent chunks of the session
  // and the callback counts the frames it played.
  out.clock.send_timeline(command::Timeline{{}, TickRate{25, 1}});
  out.clock.start(0);
  std::vector<float> buffer(6 * 512);
  for (int i = 0; i < 5'000 && out.clock.shared->frames_played.load() == 0; ++i) {
    output_callback(buffer, *backend.callback);
    if (out.clock.shared->frames_played.load() == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(out.clock.shared->frames_played.load(), 0u);
  out.clock.stop();
}

TEST(AudioOutput, DroppingTheStreamEndsAndJoinsTheMixer) {
  FakeBackend backend;
  backend.device = DeviceConfig{48'000, 2, "F32"};
  AudioOutput out = open_audio_output(backend);
  ASSERT_NE(out.stream, nullptr);
  ASSERT_TRUE(out.clock.mixer->send(command::Stop{}));
  out.stream.reset();
  // The mixer's end of the command channel went with its thread.
  EXPECT_FALSE(out.clock.mixer->send(command::Stop{}));
}

TEST(AudioOutput, TheSystemDeviceOpensOrFallsBackWithoutCrashing) {
  support::LogCapture logs;
  auto backend = system_backend();
  AudioOutput out = open_audio_output(*backend);
  EXPECT_TRUE(logs.contains("audio output ready", kLogTarget) ||
              logs.contains("audio output unavailable, playback clock falls back to wall time: ",
                            kLogTarget));
  EXPECT_EQ(out.stream != nullptr, out.clock.mixer.has_value());
}

// ALSA's own complaints (here about a device name it does not know) reach
// the log at debug level instead of standard error.
TEST(AudioOutput, AlsaErrorsGoToTheLogAtDebugLevel) {
  route_alsa_errors_to_log();
  support::LogCapture logs;
  snd_pcm_t* pcm = nullptr;
  ASSERT_LT(snd_pcm_open(&pcm, "tarvane_no_such_device", SND_PCM_STREAM_PLAYBACK, 0), 0);
  bool seen = false;
  for (const auto& r : logs.records()) {
    if (r.message.find("Unknown PCM tarvane_no_such_device") == std::string::npos) continue;
    seen = true;
    EXPECT_EQ(r.level, spdlog::level::debug);
    EXPECT_EQ(r.target, "tarvane_ui::audio");
    EXPECT_TRUE(r.message.starts_with("ALSA lib ")) << r.message;
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tarvane::workers::audio
