// The audio output opened on its own thread: its clock once open, and the
// device stopped when the link closes.

#include "shell/audio_link.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "event_pump.hpp"

namespace tarvane::shell {
namespace {

namespace audio = workers::audio;

// Stands in for the sound hardware: it reports a fixed 44.1 kHz stereo output, and its stream
// holds the callback state without ever calling it. `stopped` has to be set before start_stream()
// is called and must outlive the stream.
struct Device final : audio::OutputBackend {
  std::atomic<bool>* stopped = nullptr;

  struct Stream final : audio::OutputStream {
    std::unique_ptr<audio::OutputCallbackState> state;
    std::atomic<bool>* stopped = nullptr;
    // Destroying the stream is what counts as stopping the device, so the flag shows that the link
    // really let go of it.
    ~Stream() override { stopped->store(true); }
  };

  std::optional<std::expected<audio::DeviceConfig, std::string>> default_output() override {
    return audio::DeviceConfig{44'100, 2, "F32"};
  }
  std::expected<std::unique_ptr<audio::OutputStream>, std::string> start_stream(
      const audio::DeviceConfig&, std::unique_ptr<audio::OutputCallbackState> state) override {
    auto stream = std::make_unique<Stream>();
    stream->state = std::move(state);
    stream->stopped = stopped;
    return std::unique_ptr<audio::OutputStream>(std::move(stream));
  }
};

TEST(AudioLink, TheClockIsTheOutputsOnceOpenAndTheDeviceStopsOnClose) {
  // Declared before the link, so that it is still there when the stream's destructor writes to it.
  std::atomic<bool> stopped = false;
  auto opened = AudioLink::open([&stopped] {
    auto device = std::make_unique<Device>();
    device->stopped = &stopped;
    return device;
  });
  ASSERT_TRUE(opened.has_value()) << opened.error();
  AudioLink& link = **opened;
  // open() can return before the output exists, so the clock is read only after this wait.
  ASSERT_TRUE(testing::pump_until([&] { return link.has_output(); }));
  EXPECT_TRUE(link.clock().mixer.has_value());
  EXPECT_EQ(link.clock().sample_rate, 44'100u);
  EXPECT_TRUE(link.clock().audio_clocked(1, 1));
  // A list without a project reaches the mixer as nothing.
  link.send_audible_clips({});

  link.close();
  EXPECT_TRUE(stopped.load());
  EXPECT_FALSE(link.clock().mixer.has_value());
  EXPECT_FALSE(link.has_output());
  link.close();
}

}  // namespace
}  // namespace tarvane::shell
